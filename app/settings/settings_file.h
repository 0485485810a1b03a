#pragma once
// The settings file: a small INI text of sections ("[Course]") and keys
// ("Course1=brunch"). SettingsFile holds only the file's name; every call
// reads the file at that moment and every write replaces it at once, so a
// change made by another program between two calls is seen.
//
// The text is 8-bit Windows-1252. Section and key names match without regard
// to case; keys are listed in the order they stand in the file. A write
// replaces the value on the key's own line, or adds the key at the end of its
// section (creating the section, the file and its directory as needed), and
// keeps every other byte of the file: comments, other sections, blank lines,
// line ends. The new content goes through the program's safe save, so a
// crash or a full disk never leaves a half-written file.
//
// Reading: blanks around names and values do not count; a value in double
// quotes loses them; lines before the first section, lines starting with
// ";" and lines without "=" are ignored; when a section or key stands twice,
// the first one counts. A line ends in a line feed, a carriage return and a
// line feed, or a carriage return alone.
//
// The file is read only when it is a regular file (a FIFO, a device or a
// folder of that name reads as no file, without waiting) of at most
// kMaxSettingsFileSize bytes; a larger one reads as empty and is never
// replaced.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace cko {

// The largest settings file read: room for a hundred thousand words.
inline constexpr qint64 kMaxSettingsFileSize = qint64(4) * 1024 * 1024;

class SettingsFile {
public:
    explicit SettingsFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& fileName() const { return fileName_; }

    // The key names of a section as they are spelled, in file order (a name
    // written twice is listed twice); empty for a missing section or file.
    QStringList keyNames(const QString& section) const;

    // The value of a key, empty when the key or the section is missing.
    QString readValue(const QString& section, const QString& key) const;

    // Every key of a section with its value, in file order, from one reading
    // of the file; each value is what readValue gives for that name.
    std::vector<std::pair<QString, QString>> sectionValues(const QString& section) const;
    // The same for several sections, from one reading of the file.
    std::vector<std::vector<std::pair<QString, QString>>> sectionValues(const QStringList& sections) const;

    // Writes one value. False when the file could not be written (or could
    // not be read, so that writing would lose it); `error` then gets the
    // system's reason. A read-only file is not replaced.
    bool writeValue(const QString& section, const QString& key, const QString& value,
                    QString* error = nullptr) const;

    // Writes several values of one section, with the same effect as a
    // writeValue for each in turn, in one reading and one write of the file
    // (the keys must be distinct). A failure writes none of them.
    bool writeValues(const QString& section, const std::vector<std::pair<QString, QString>>& values,
                     QString* error = nullptr) const;

private:
    QString fileName_;
};

// The settings file of the recipe program: "Cookorum.ini" in the desktop's
// directory for configuration files.
QString defaultSettingsPath();

} // namespace cko
