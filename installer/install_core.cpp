#include "install_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#include <QRandomGenerator>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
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

// Reads the source to its end through the buffer and hands each piece to
// write, which returns how much of it it took (0 or less when it failed)
// and is called again for the rest until the piece is taken whole.
template <typename Write>
void copyThroughBuffer(QFile& source, const QString& sourceName, char* buffer,
                       const QString& destination, Write write)
{
    qint64 got = 0;
    do {
        got = source.read(buffer, CopyBufferSize);
        if (got < 0)
            throw EReadError(sourceName);
        for (qint64 done = 0; done < got;) {
            const qint64 put = write(buffer + done, got - done);
            if (put <= 0)
                throw EWriteError(destination);
            done += put;
        }
    } while (got == CopyBufferSize);
}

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

namespace {
std::function<void(CopyStep, const QString&)>& copyStepHook()
{
    static std::function<void(CopyStep, const QString&)> hook;
    return hook;
}
void step(CopyStep s, const QString& destination)
{
    if (copyStepHook())
        copyStepHook()(s, destination);
}
} // namespace

void setCopyStepHook(std::function<void(CopyStep, const QString&)> hook)
{
    copyStepHook() = std::move(hook);
}

#ifdef Q_OS_UNIX
namespace {
// Closes a folder's descriptor when it goes.
struct DirGuard {
    int fd;
    ~DirGuard() { ::close(fd); }
};
void copyInto(int dir, const QByteArray& finalName, QFile& source, const QString& Source, const QString& destination,
              char* buffer);
} // namespace
#endif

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

    // Writing into the file being read would empty it; the rename below
    // would put the copy in its place and the move would then delete it. A
    // link to the source is replaced like any link; the source itself (or a
    // hard link, which cannot be told from it) is refused.
    if (QFileInfo::exists(destination) && sameFile(Source, destination) && !QFileInfo(destination).isSymLink())
        throw EFCreateError(destination);

#ifdef Q_OS_UNIX
    // The copy goes into a new file of its own beside the destination,
    // created exclusively and never through a link, and is renamed onto the
    // destination once it is whole and on disk: whatever stands under the
    // destination's name (a link, a FIFO, an older copy) is replaced, never
    // written through.
    const QString folder = QFileInfo(destination).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray finalName = QFile::encodeName(QFileInfo(destination).fileName());
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw EFCreateError(destination);
    const DirGuard dirGuard{dir};
    copyInto(dir, finalName, source, Source, destination, buffer.get());
    return destination;
#else
    QFile target(destination);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EFCreateError(destination);
    PartialCopy guard(target);
    copyThroughBuffer(source, Source, buffer.get(), destination,
                      [&target](const char* bytes, qint64 size) { return target.write(bytes, size); });
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw EWriteError(destination);
    guard.finished();
    return destination;
#endif
}

#ifdef Q_OS_UNIX
namespace {
// The copy of `source` as `finalName` in the open folder `dir`
// (`destination` names it in errors and for the step hook).
void copyInto(int dir, const QByteArray& finalName, QFile& source, const QString& Source, const QString& destination,
              char* buffer)
{
    step(CopyStep::BeforeCreate, destination);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = "." + finalName.left(200) + "."
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
        fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError(destination);
    // Closes and removes the new file unless it was renamed.
    struct PartGuard {
        int dir;
        int& fd;
        const QByteArray& name;
        bool done = false;
        ~PartGuard()
        {
            if (fd >= 0)
                ::close(fd);
            if (!done)
                ::unlinkat(dir, name.constData(), 0);
        }
    } guard{dir, fd, temporary};

    // The program file must stay a program: a source that may be run gives
    // a copy that may be run by whoever may read it. A folder that keeps no
    // permission bits (a FAT stick) refuses this, and the copy is no worse.
    struct stat created {};
    if (source.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)
        && ::fstat(fd, &created) == 0) {
        mode_t mode = (created.st_mode & 0777) | S_IXUSR;
        if (mode & S_IRGRP)
            mode |= S_IXGRP;
        if (mode & S_IROTH)
            mode |= S_IXOTH;
        ::fchmod(fd, mode);
    }

    copyThroughBuffer(source, Source, buffer, destination, [fd](const char* bytes, qint64 size) -> qint64 {
        ssize_t put = 0;
        do
            put = ::write(fd, bytes, static_cast<std::size_t>(size));
        while (put < 0 && errno == EINTR);
        return put;
    });

    // The source is deleted after this returns; the copy must be on disk.
    if (::fsync(fd) != 0)
        throw EWriteError(destination);
    const int closing = std::exchange(fd, -1);
    if (::close(closing) != 0 && errno != EINTR)
        throw EWriteError(destination);
    step(CopyStep::BeforeRename, destination);
    if (::renameat(dir, temporary.constData(), dir, finalName.constData()) != 0)
        throw EFCreateError(destination);
    guard.done = true;
    if (::fsync(dir) != 0)
        throw EWriteError(destination);
}
} // namespace
#endif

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
#ifdef Q_OS_UNIX
    // The target folder is opened once, never through a link, and every
    // copy is made in that folder: whatever takes its name after it was
    // checked (a file, a link) is never written. A source is deleted only
    // once its copy stands whole in the folder.
    const QString folder = QFileInfo(targetDir).absoluteFilePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        throw EFCreateError(joinPath(folder, programFileName()));
    const DirGuard dirGuard{dir};
    auto buffer = std::make_unique<char[]>(CopyBufferSize);
    for (const QString& name : installFileNames()) {
        const QString from = joinPath(sourceDir, name);
        const QString to = joinPath(folder, name);
        const QByteArray finalName = QFile::encodeName(name);
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly))
            throw EFOpenError(from);
        struct stat read { };
        struct stat there { };
        if (::fstat(source.handle(), &read) != 0)
            throw EReadError(from);
        // The source itself in the target folder: its copy would empty it.
        if (::fstatat(dir, finalName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == read.st_dev
            && there.st_ino == read.st_ino)
            throw EFCreateError(to);
        copyInto(dir, finalName, source, from, to, buffer.get());
        struct stat copied { };
        if (::fstatat(dir, finalName.constData(), &copied, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(copied.st_mode)
            || copied.st_size != read.st_size)
            throw EWriteError(to);
        source.close();
        QFile::remove(from);
    }
#else
    for (const QString& name : installFileNames()) {
        const QString from = joinPath(sourceDir, name);
        CopyInstallFile(from, targetDir);
        QFile::remove(from);
    }
#endif
}

bool createSettingsFile(const QString& path)
{
    QFileInfo info(path);
    if (info.exists())
        return true;
    QDir().mkpath(info.absolutePath());
#ifdef Q_OS_UNIX
    // Only a new file: a file, or a link, that appeared meanwhile is left as
    // it is, and nothing is ever created where a link points.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
#else
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
#endif
    return QFileInfo::exists(path);
}

void deleteSetupFile(const QString& sourceDir)
{
    QFile::remove(joinPath(sourceDir, setupFileName()));
}

} // namespace setup
