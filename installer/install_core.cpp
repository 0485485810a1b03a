#include "install_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace setup {

QString executableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return QString();
#endif
}

QString programFileName() { return QStringLiteral("cookorum") + executableSuffix(); }
QString helpFileName() { return QStringLiteral("ckohelp.hlp"); }
QString readmeFileName() { return QStringLiteral("readme.txt"); }
QString setupFileName() { return QStringLiteral("setup") + executableSuffix(); }

QStringList installFileNames()
{
    return {programFileName(), helpFileName(), readmeFileName()};
}

QString settingsFilePath()
{
    return joinPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                    QStringLiteral("Cookorum.ini"));
}

EFOpenError::EFOpenError(const QString& path)
    : EInstallError(QStringLiteral("Cannot open file %1").arg(path)) {}
EFCreateError::EFCreateError(const QString& path)
    : EInstallError(QStringLiteral("Cannot create file %1").arg(path)) {}
EReadError::EReadError(const QString& path)
    : EInstallError(QStringLiteral("Cannot read file %1").arg(path)) {}
EWriteError::EWriteError(const QString& path)
    : EInstallError(QStringLiteral("Cannot write file %1").arg(path)) {}
EDirCreateError::EDirCreateError(const QString& path)
    : EInstallError(QStringLiteral("Cannot create directory %1").arg(path)) {}

QString joinPath(const QString& dir, const QString& name)
{
    if (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QDir::separator()))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

namespace {

#ifdef Q_OS_UNIX
bool sameNode(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0
        || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
#endif

bool sameCanonical(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Closes the copy and removes it unless the copy was finished.
class PartialCopy {
public:
    explicit PartialCopy(QFile& file) : file_(file) {}
    ~PartialCopy()
    {
        if (done_)
            return;
        file_.close();
        file_.remove();
    }
    void finished() { done_ = true; }

private:
    QFile& file_;
    bool done_ = false;
};

} // namespace

bool sameFolder(const QString& a, const QString& b)
{
    if (!QFileInfo(a).isDir() || !QFileInfo(b).isDir())
        return false;
#ifdef Q_OS_UNIX
    if (sameNode(a, b))
        return true;
#endif
    return sameCanonical(a, b);
}

bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    if (sameNode(a, b))
        return true;
#endif
    return sameCanonical(a, b);
}

QString CopyInstallFile(const QString& Source, const QString& TargetDirectory)
{
    QString destination = QFileInfo(TargetDirectory).absoluteFilePath();
    if (TargetDirectory.endsWith(QLatin1Char('/')) && !destination.endsWith(QLatin1Char('/')))
        destination += QLatin1Char('/');
    const QFileInfo targetInfo(destination);
    if (!targetInfo.exists() || targetInfo.isDir())
        destination = joinPath(destination, QFileInfo(Source).fileName());

    auto buffer = std::make_unique<char[]>(CopyBufferSize);

    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(Source);

    // Writing into the file being read would empty it. A link to the source
    // is replaced by a file of its own; the source itself (or a hard link,
    // which cannot be told from it) is refused.
    if (QFileInfo::exists(destination) && sameFile(Source, destination)) {
        if (!QFileInfo(destination).isSymLink() || !QFile::remove(destination))
            throw EFCreateError(destination);
    }

    QFile target(destination);
    // Unbuffered, so that every write reports its own failure.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EFCreateError(destination);
    PartialCopy guard(target);
    // The program file must stay a program: a source that may be run gives
    // a copy that may be run by whoever may read it. A folder that keeps no
    // permission bits (a FAT stick) refuses this, and the copy is no worse.
    if (source.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)) {
        QFile::Permissions perms = target.permissions() | QFile::ExeOwner | QFile::ExeUser;
        if (perms & QFile::ReadGroup)
            perms |= QFile::ExeGroup;
        if (perms & QFile::ReadOther)
            perms |= QFile::ExeOther;
        target.setPermissions(perms);
    }

    qint64 got = 0;
    do {
        got = source.read(buffer.get(), CopyBufferSize);
        if (got < 0)
            throw EReadError(Source);
        for (qint64 done = 0; done < got;) {
            const qint64 put = target.write(buffer.get() + done, got - done);
            if (put <= 0)
                throw EWriteError(destination);
            done += put;
        }
    } while (got == CopyBufferSize);

#ifdef Q_OS_UNIX
    // The source is deleted after this returns; the copy must be on disk.
    if (::fsync(target.handle()) != 0)
        throw EWriteError(destination);
#endif
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw EWriteError(destination);
    guard.finished();
    return destination;
}

void ensureTargetDirectory(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return;
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        throw EDirCreateError(dir);
}

bool installFilesPresent(const QString& sourceDir)
{
    return QFileInfo(joinPath(sourceDir, programFileName())).isFile()
        && QFileInfo(joinPath(sourceDir, helpFileName())).isFile();
}

void moveInstallFiles(const QString& sourceDir, const QString& targetDir)
{
    for (const QString& name : installFileNames()) {
        const QString from = joinPath(sourceDir, name);
        CopyInstallFile(from, targetDir);
        QFile::remove(from);
    }
}

bool createSettingsFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly: a file that appeared meanwhile is left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
    return QFileInfo::exists(path);
}

void deleteSetupFile(const QString& sourceDir)
{
    QFile::remove(joinPath(sourceDir, setupFileName()));
}

} // namespace setup
