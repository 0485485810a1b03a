/*
 * Replaces files whole on a Unix system, reads them back within bounds and lets writers take
 * turns. Saves, stamps and locks all start from targetOf, which turns a path into a link-free
 * target, its folder and its name, so the three agree on which file is meant. A save then runs in
 * a fixed order: fill the new file, sync it, name it, close it, rename it, sync the folder. Calls
 * the tests can fail pass through checked or injected, which share one hook, and failures travel
 * as errno values until systemError turns them into text. Locks share one process-wide table of
 * folders, guarded by g_lockedMutex.
 */
#include "data/safe_save.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko {
namespace fileio {
namespace {
FaultHook& hook()
{
    // A local static is made on first use, so the hook exists even when something calls in during
    // the start of the program.
    static FaultHook h;
    return h;
}
} // namespace

void setFaultHook(FaultHook h) { hook() = std::move(h); }

// 0, or the errno the test wants this call to fail with.
static int injected(Call call)
{
    const FaultHook& h = hook();
    return h ? h(call) : 0;
}
long readAt(int fd, char* to, std::size_t size, std::uint64_t offset)
{
    const int e = injected(Call::ReadRecords);
    // A read of one byte is not halved: a request for 0 bytes would return 0, which callers take
    // for the end of the file.
    if (e == kShortRead && size > 1)
        size /= 2;
    else if (e != 0 && e != kShortRead) {
        errno = e;
        return -1;
    }
    ssize_t n;
    do
        n = ::pread(fd, to, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}
} // namespace fileio

namespace {

using fileio::Call;

QString systemError(int error)
{
    return qt_error_string(error);
}

// Runs one system call unless the test hook makes it fail; -1 with errno set
// on failure, as the call itself reports.
template <typename F>
auto checked(Call call, F&& f) -> decltype(f())
{
    // The hook is asked once, before the loop, so an injected EINTR comes back to the caller,
    // while a real one is repeated below.
    if (const int e = fileio::injected(call)) {
        errno = e;
        return -1;
    }
    decltype(f()) r;
    do {
        r = f();
    } while (r < 0 && errno == EINTR);
    return r;
}

// Closes a descriptor it owns when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives up ownership without closing: the caller must close the descriptor or store it where
    // it will be closed.
    int release() { return std::exchange(fd_, -1); }
    // Takes over the result of an open, failed ones included. While nothing is held, reset makes
    // no system call, so the errno of a failed open is still there for the caller to read after
    // adopt(-1).
    void adopt(int fd)
    {
        reset();
        fd_ = fd;
    }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The file a save replaces: the path itself, or for a symbolic link the
// file it leads to (followed through up to 40 links), which may not exist
// yet.
bool resolveTarget(QByteArray path, QByteArray& resolved, int& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A path that lstat cannot reach counts as its own target, which is how a file that does
        // not exist yet gets through. Other errors show up in the calls made on it later.
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        // Some file systems report a link's size as 0, so 255 is taken instead. readlink writes no
        // terminating zero, which is why the target is built from the count n.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.constData(), buf.data(), buf.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        QByteArray target(buf.data(), n);
        // A relative link counts from the folder the link stands in, not from the working folder:
        // /a/b leading to ../c becomes /a/../c.
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target = (slash < 0 ? QByteArray() : path.left(slash + 1)) + target;
        }
        path = target;
    }
    // Reached when 40 rounds found nothing but links, as with two links that lead to each other.
    error = ELOOP;
    return false;
}

// Stamps from an open descriptor and from a path are both made here, so they can be compared field
// by field. The time is joined into one number: 2 s and 5 ns give 2000000005.
FileStamp stampFrom(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<quint64>(st.st_dev);
    stamp.inode = static_cast<quint64>(st.st_ino);
    stamp.size = static_cast<qint64>(st.st_size);
    stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// The file a save onto `path` (in the system's encoding) replaces, its
// folder and its name there.
bool targetOf(const QByteArray& path, QByteArray& target, QByteArray& folder, QByteArray& name, int& error)
{
    QByteArray absolute = path;
    if (!absolute.startsWith('/')) {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            error = errno;
            return false;
        }
        absolute = QByteArray(cwd) + '/' + absolute;
    }
    if (!resolveTarget(absolute, target, error))
        return false;
    const qsizetype slash = target.lastIndexOf('/');
    // /a/b.ckz splits into /a and b.ckz. For /b.ckz the slash is at 0 and the part before it would
    // be empty, so the root is named outright. A target that ends in a slash leaves an empty name,
    // which safeSaveNative refuses.
    folder = slash <= 0 ? QByteArray("/") : target.left(slash);
    name = target.mid(slash + 1);
    return true;
}

// The folders this process holds a write lock on, each with its count.
std::mutex g_lockedMutex;
// Keyed by device and inode, so two spellings of one folder share an entry. Hold g_lockedMutex
// around each use of the map, including use of an iterator into it.
std::map<std::pair<quint64, quint64>, int>& lockedFolders()
{
    static std::map<std::pair<quint64, quint64>, int> folders;
    return folders;
}

} // namespace

DescriptorSink::DescriptorSink(int fd) : fd_(fd)
{
    // The gathered bytes stay within kBlock, so this one allocation lasts for the life of the
    // sink. The descriptor stays the caller's, and nothing is written on destruction: call drain()
    // before closing it.
    buffer_.reserve(kBlock);
}

bool DescriptorSink::write(const char* data, std::size_t size)
{
    if (error_)
        return false;
    // What is gathered goes out before the new bytes, which keeps their order. With 1,000,000
    // bytes gathered and 100,000 more coming, the sum passes 1,048,576, so the buffer is drained
    // first.
    if (buffer_.size() + size > kBlock && !drain())
        return false;
    // The buffer is empty here, since any gathered byte plus a full block would have passed the
    // limit above; the large piece can go straight out.
    if (size >= kBlock)
        return put(data, size);
    buffer_.insert(buffer_.end(), data, data + size);
    return true;
}

bool DescriptorSink::drain()
{
    if (error_)
        return false;
    if (buffer_.empty())
        return true;
    const bool ok = put(buffer_.data(), buffer_.size());
    // Emptied after a failure too; error_ is then set, so later writes are refused and no gap can
    // be written over.
    buffer_.clear();
    return ok;
}

// Repeats until the descriptor has taken everything, since one write may take only part. handedOn_
// grows with each part, so it is right even when a later part fails.
bool DescriptorSink::put(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = checked(Call::Write, [&] { return ::write(fd_, data, size); });
        // checked already repeats a real interruption, so only an EINTR from the hook arrives
        // here.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes 0 bytes without an error is treated as a full disk; trying again
            // could loop forever.
            error_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        handedOn_ += n;
    }
    return true;
}

SaveResult safeSave(const QString& path, const std::function<bool(SaveSink&)>& writer)
{
    if (path.isEmpty()) {
        SaveResult result;
        result.error = QStringLiteral("No file name");
        return result;
    }
    return safeSaveNative(QFile::encodeName(QFileInfo(path).absoluteFilePath()), writer);
}

SaveResult safeSaveNative(const QByteArray& path, const std::function<bool(SaveSink&)>& writer)
{
    SaveResult result;
    // Returns a copy of result with the reason filled in; ok is still false, as it is set only at
    // the very end.
    auto fail = [&result](int error) {
        result.error = systemError(error);
        return result;
    };
    if (path.isEmpty()) {
        result.error = QStringLiteral("No file name");
        return result;
    }
    QByteArray target, folder, name;
    int error = 0;
    if (!targetOf(path, target, folder, name, error))
        return fail(error);
    if (name.isEmpty())
        return fail(EISDIR);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(EISDIR);
    // A FIFO, a device or a socket of that name is no file to replace with
    // a regular one.
    if (exists && !S_ISREG(old.st_mode)) {
        result.error = QStringLiteral("Not a regular file");
        return result;
    }

    // The temporary file is created, renamed and removed relative to this descriptor, so all of it
    // happens in the same folder even if the folder is renamed meanwhile.
    Fd dir(checked(Call::OpenFolder,
                   [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!dir.valid())
        return fail(errno);

    // The new content goes into a file without a name until it is whole
    // and synced, so that a crash midway leaves nothing behind; it then gets
    // a new name of its own beside the target (never opened through a link
    // placed there) and is renamed over the target. A file system without
    // unnamed files, or a system without /proc/self/fd to name one through,
    // gets a named one, created exclusively.
    auto freshName = [&name] {
        // Six of 62 characters give about 57 billion names, for example recipes.ckz.aB3xYz. A
        // clash is still possible, so both users of the name try again on EEXIST.
        static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QByteArray n = name + '.';
        for (int i = 0; i < 6; ++i)
            n += digits[QRandomGenerator::global()->bounded(62)];
        return n;
    };
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    Fd file;
    QByteArray temporary; // its name once it has one
    // Takes the error by value because the close and the unlink may change errno. It removes
    // whatever `temporary` names, so that must be empty unless this save created the file.
    auto discard = [&](int why) {
        file.reset();
        if (!temporary.isEmpty())
            ::unlinkat(dir.get(), temporary.constData(), 0);
        return fail(why);
    };
    // The content into the open file: 0, or the error that stopped it.
    auto fill = [&]() -> int {
        // The replaced file keeps its permissions.
        if (exists && checked(Call::SetMode, [&] { return ::fchmod(file.get(), old.st_mode & 07777); }) != 0)
            return errno;
        DescriptorSink sink(file.get());
        const bool wrote = writer(sink);
        // The last gathered bytes go out here. The sink's error is looked at before the writer's
        // answer, so a writer that stopped because the disk was full is reported as that, not as
        // cancelled.
        if (!sink.drain() || sink.error())
            return sink.error() ? sink.error() : EIO;
        if (!wrote)
            return ECANCELED;
        // Must come before the rename: otherwise a power cut could leave the target's name on
        // content that never reached the disk.
        if (checked(Call::Sync, [&] { return ::fsync(file.get()); }) != 0)
            return errno;
        // Taken after the last write, so size and time are final, and the rename keeps device and
        // inode. If fstat fails the save goes on with an empty stamp.
        struct stat written { };
        if (::fstat(file.get(), &written) == 0)
            result.stamp = stampFrom(written);
        return 0;
    };

    bool named = !canName;
    if (!named) {
        file.adopt(checked(Call::CreateTemporary,
                           [&] { return ::openat(dir.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666); }));
        // These three errors mean that unnamed files are not to be had here, and lead to the named
        // way. Anything else, such as a missing permission, would stop that way too and ends the
        // save.
        if (!file.valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
        named = !file.valid();
    }
    if (!named) {
        if (const int e = fill())
            return discard(e);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            temporary = freshName();
            linked = checked(Call::Link, [&] {
                return ::linkat(AT_FDCWD, self.constData(), dir.get(), temporary.constData(), AT_SYMLINK_FOLLOW);
            });
            if (linked != 0 && errno != EEXIST) {
                // No link was made, so discard must not remove anything under this name.
                temporary.clear();
                // No /proc to name the file through: the content goes
                // again into a named file.
                if (errno != ENOENT)
                    return discard(errno);
                // Closing the unnamed file frees it. The block below then calls fill again, so the
                // writer can run twice in one save and must produce its whole content each time.
                file.reset();
                named = true;
                break;
            }
        }
        if (linked != 0 && !named) {
            // The last name tried belongs to somebody else's file; clearing it keeps discard from
            // deleting that.
            temporary.clear();
            return discard(EEXIST);
        }
    }
    if (named) {
        for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
            temporary = freshName();
            file.adopt(checked(Call::CreateTemporary, [&] {
                return ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
            }));
            // O_EXCL made nothing on failure, so there is nothing to remove and fail is enough.
            if (!file.valid() && errno != EEXIST)
                return fail(errno);
        }
        if (!file.valid()) {
            temporary.clear();
            return fail(EEXIST);
        }
        if (const int e = fill())
            return discard(e);
    }
    if (const int e = fileio::injected(Call::Close))
        return discard(e); // discard closes it
    // Released first so that Fd does not close the number a second time. The call is not made
    // through checked, because Linux frees the descriptor even on EINTR, and a repeated close
    // could hit a file another thread has just opened.
    if (::close(file.release()) != 0 && errno != EINTR)
        return discard(errno);
    // The old file stays complete under its name up to this call, which swaps the new one in as a
    // single step.
    if (checked(Call::Rename,
                [&] { return ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()); })
        != 0)
        return discard(errno);
    if (checked(Call::SyncFolder, [&] { return ::fsync(dir.get()); }) != 0)
        return fail(errno);
    result.ok = true;
    return result;
}

SaveResult safeSaveBytes(const QString& path, const char* data, std::size_t size)
{
    // An empty buffer never reaches the sink, so `data` may be null then; the result is an empty
    // file.
    return safeSave(path, [&](SaveSink& sink) { return size == 0 || sink.write(data, size); });
}

void ignoreFileSizeSignal()
{
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

FileStamp stampOf(const QString& path)
{
    QByteArray target, folder, name;
    int error = 0;
    struct stat st { };
    // Any failure, not just a missing file, gives the stamp whose exists is false.
    if (!targetOf(QFile::encodeName(path), target, folder, name, error) || ::stat(target.constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

WriteLock::WriteLock(const QString& path) : WriteLock(QFile::encodeName(path)) { }

WriteLock::WriteLock(const QByteArray& path)
{
    QByteArray target, folder, name;
    int error = 0;
    if (path.isEmpty() || !targetOf(path, target, folder, name, error))
        return;
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st { };
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0)
        return;
    device_ = static_cast<quint64>(st.st_dev);
    inode_ = static_cast<quint64>(st.st_ino);
    {
        const std::lock_guard guard(g_lockedMutex);
        // Looked up before flock because the lock belongs to the opened descriptor: a second open
        // of the same folder in this process would wait for the first, and a thread that already
        // holds it would wait for itself.
        auto held = lockedFolders().find({device_, inode_});
        if (held != lockedFolders().end()) {
            ++held->second;
            held_ = true;
            return;
        }
    }
    // g_lockedMutex is not held during this wait, so other threads can still take and drop locks
    // on other folders.
    int r;
    do
        r = ::flock(dir.get(), LOCK_EX);
    while (r != 0 && errno == EINTR);
    if (r != 0)
        return;
    const std::lock_guard guard(g_lockedMutex);
    try {
        lockedFolders()[{device_, inode_}] = 1;
    } catch (...) {
        return; // the descriptor closes, and the lock with it
    }
    // Kept only once the folder is in the table; until then each early return closes the
    // descriptor. An object that merely raised the count has fd_ at -1.
    fd_ = dir.release();
    held_ = true;
}

WriteLock::~WriteLock()
{
    if (!held_)
        return;
    const std::lock_guard guard(g_lockedMutex);
    const auto held = lockedFolders().find({device_, inode_});
    // Two holds on a folder make the count 2; the entry goes when the second is dropped.
    if (held != lockedFolders().end() && --held->second == 0)
        lockedFolders().erase(held);
    if (fd_ >= 0)
        ::close(fd_); // and the lock goes with it
}

ReadableFile::ReadableFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    Fd fd(checked(Call::OpenRead,
                  [&] { return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    if (!fd.valid()) {
        error_ = errno;
        // Opening a folder for reading normally succeeds, so folders are mostly caught by the
        // S_ISREG test further down.
        status_ = error_ == ENOENT ? Status::Missing : (error_ == EISDIR ? Status::NotAFile : Status::Failed);
        return;
    }
    struct stat st {};
    if (checked(Call::StatRead, [&] { return ::fstat(fd.get(), &st); }) != 0) {
        // status_ is still Failed from its initial value, and the local Fd closes the file.
        error_ = errno;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        status_ = Status::NotAFile;
        error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return;
    }
    // Set after all tests have passed, together with the descriptor, so Ok and a valid fd() go
    // together.
    status_ = Status::Ok;
    size_ = static_cast<qint64>(st.st_size);
    stamp_ = stampFrom(st);
    fd_ = fd.release();
}

ReadableFile::~ReadableFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

BoundedRead readBoundedFile(const QString& path, qint64 maxSize)
{
    BoundedRead result;
    const ReadableFile file(path);
    if (file.status() != ReadableFile::Status::Ok) {
        result.status = file.status() == ReadableFile::Status::Missing ? BoundedRead::Status::Missing
            : file.status() == ReadableFile::Status::NotAFile          ? BoundedRead::Status::NotAFile
                                                                       : BoundedRead::Status::Failed;
        // A FIFO or a device comes with error 0, which has no useful system text.
        result.error = file.error() ? systemError(file.error()) : QStringLiteral("Not a regular file");
        return result;
    }
    if (file.size() > maxSize) {
        result.status = BoundedRead::Status::TooLarge;
        result.error = systemError(EFBIG);
        return result;
    }
    // The size is known; a file that grows meanwhile is read only to the
    // bound, and one that has grown past it is refused as too large.
    QByteArray bytes(static_cast<qsizetype>(file.size()) + 1, Qt::Uninitialized);
    // The buffer has one byte more than the file, so an unchanged file ends without growing it:
    // 100 bytes fill 100 of 101, and the next read, with room for 1, returns 0.
    qsizetype got = 0;
    for (;;) {
        // A full buffer must grow before the next read, since a read with no room returns 0 and
        // would pass for the end of the file.
        if (got == bytes.size()) {
            if (got > maxSize) {
                result.status = BoundedRead::Status::TooLarge;
                result.error = systemError(EFBIG);
                return result;
            }
            // Grows to at most one byte past the bound, enough to notice an excess: with maxSize
            // 1000, a full 101 bytes become min(1001, 4298) = 1001.
            bytes.resize(std::min<qint64>(maxSize + 1, 2 * got + 4096));
        }
        const ssize_t n = checked(Call::Read, [&] {
            return ::read(file.fd(), bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        });
        if (n < 0) {
            result.error = systemError(errno);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxSize) {
        result.status = BoundedRead::Status::TooLarge;
        result.error = systemError(EFBIG);
        return result;
    }
    // Cuts off the spare bytes, which were never initialized.
    bytes.truncate(got);
    result.bytes = std::move(bytes);
    result.status = BoundedRead::Status::Ok;
    return result;
}

} // namespace cko
