#pragma once
// The installer's own core: the names it handles, the copy of one file, the
// steps that move the recipe program into the chosen folder, and the empty
// settings file. Qt Core only; the window and the boxes live elsewhere.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace setup {

// The installer's title: the task list's name and the caption of the
// standard error box.
inline QString programTitle() { return QStringLiteral("Setup"); }

// The platform's executable suffix ("" here, ".exe" on Windows).
QString executableSuffix();

// The files the installer handles, by name.
QString programFileName();   // "cookorum" plus the executable suffix
QString helpFileName();      // "ckohelp.hlp"
QString readmeFileName();    // "readme.txt"
QString setupFileName();     // "setup" plus the executable suffix

// The files moved, in the order they are moved.
QStringList installFileNames();

// The recipe program's settings file: Cookorum.ini in the desktop's
// configuration folder, the very file the recipe program reads.
QString settingsFilePath();

// An error that ends the installation at the point where it happened; the
// window shows it in the standard error box (message and a full stop).
class EInstallError : public std::exception {
public:
    explicit EInstallError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "setup error"; }

private:
    QString message_;
};

// "Cannot open file <source>"
class EFOpenError : public EInstallError {
public:
    explicit EFOpenError(const QString& path);
};

// "Cannot create file <destination>"
class EFCreateError : public EInstallError {
public:
    explicit EFCreateError(const QString& path);
};

// "Cannot read file <source>": a read failed in the middle of a copy.
class EReadError : public EInstallError {
public:
    explicit EReadError(const QString& path);
};

// "Cannot write file <destination>": a write, the flush to disk or the
// close of the copy failed.
class EWriteError : public EInstallError {
public:
    explicit EWriteError(const QString& path);
};

// "Cannot create directory <path>"
class EDirCreateError : public EInstallError {
public:
    explicit EDirCreateError(const QString& path);
};

// Joins a folder and a file name; a folder that already ends in a separator
// (the root) takes the name directly.
QString joinPath(const QString& dir, const QString& name);

// True when the two paths name the same folder on disk, however spelt:
// the same device and inode, or the same canonical path. False when either
// does not exist.
bool sameFolder(const QString& a, const QString& b);

// True when the two paths name the same file on disk (links included).
bool sameFile(const QString& a, const QString& b);

// The size of the copy buffer.
inline constexpr qint64 CopyBufferSize = 8192;

// Copies Source into TargetDirectory under the source's own name (or onto
// TargetDirectory itself when that names an existing file that is not a
// folder), through an 8192-byte buffer. Every read and write is checked;
// the copy is flushed to disk and closed before this returns. Throws
// EFOpenError, EFCreateError, EReadError or EWriteError; a failed copy is
// removed. The copy is written into a new file of its own (created
// exclusively, never through a link) and then renamed onto the
// destination, so whatever stood there -- a symbolic link, a FIFO, an
// older file -- is replaced by a new regular file, never written through;
// a folder there fails with EFCreateError. A destination that is the
// source itself is refused with EFCreateError. Returns the destination
// path.
QString CopyInstallFile(const QString& Source, const QString& TargetDirectory);

// For tests of what a link placed during a copy can do: called with the
// destination just before the new file is created, and just before it is
// renamed onto the destination. Empty in the installer.
enum class CopyStep { BeforeCreate, BeforeRename };
void setCopyStepHook(std::function<void(CopyStep, const QString& destination)> hook);

// The chosen folder, made with any missing parents when it does not exist.
// Throws EDirCreateError.
void ensureTargetDirectory(const QString& dir);

// True when the program file and the help file are in the folder. The
// readme is not looked for beforehand: its copy reports it.
bool installFilesPresent(const QString& sourceDir);

// For each of the program file, the help file and the readme, in this
// order: copies it into targetDir, then deletes it from sourceDir. An
// error ends the loop: that source file and all later ones stay where
// they were.
void moveInstallFiles(const QString& sourceDir, const QString& targetDir);

// Creates the settings file empty, with its folder, when it does not exist;
// an existing one is never touched, and a symbolic link of that name is
// never followed (nothing is created where it points). Failures are ignored; returns whether
// the file exists afterwards.
bool createSettingsFile(const QString& path = settingsFilePath());

// Deletes the installer's own file from the folder; a failure is ignored.
void deleteSetupFile(const QString& sourceDir);

} // namespace setup
