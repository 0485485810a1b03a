#pragma once
// The one way the program writes a file: the new content goes to a new
// file beside the target (without a name until it is whole, then under a
// new name of its own, never through a link), is written, synced and
// closed, and only then renamed over the target; the folder is synced after the rename, so that the new name
// survives a power cut. A failed save (full disk, no permission, a
// directory of that name, a writer that gives up) leaves the previous file
// exactly as it was and no temporary file behind. A target that is a
// symbolic link keeps its link: the file it points to is replaced.
//
// The recipe file and the settings file are opened to be read through
// ReadableFile: without blocking, a regular file only, its size known
// before a byte is read. Small files the program reads whole (the settings
// file) come in through readBoundedFile, refused from their size before a
// byte is read.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace cko {

// What a writer puts its bytes into. write() returns false once any write
// has failed; the writer may stop at that point.
class SaveSink {
public:
    virtual ~SaveSink() = default;
    virtual bool write(const char* data, std::size_t size) = 0;
};

// A sink onto an open descriptor (a file, a pipe, a device): small writes
// are gathered into blocks of 1 MiB; write() fails once a write has failed
// (a full disk, a closed pipe), and drain() hands on what is gathered. The
// writes go through the file fault hook below.
class DescriptorSink final : public SaveSink {
public:
    explicit DescriptorSink(int fd);
    bool write(const char* data, std::size_t size) override;
    bool drain();
    // The errno of the write that failed, or 0.
    int error() const { return error_; }
    // The bytes the descriptor has taken so far.
    qint64 handedOn() const { return handedOn_; }

private:
    bool put(const char* data, std::size_t size);
    static constexpr std::size_t kBlock = 1 << 20;
    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
    qint64 handedOn_ = 0;
};

// What tells a file from another that has taken its name: its device,
// inode, size and time of last change. A file that is replaced, or
// written in place, gets a stamp of its own.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a save onto `path` would replace (through its
// symbolic links); exists is false when there is none.
FileStamp stampOf(const QString& path);

struct SaveResult {
    bool ok = false;
    QString error; // the system's reason, for diagnostics; callers show their own text
    FileStamp stamp; // of the new file, when ok
};

// Held by a writer from the moment it reads a file until the file's new
// content has replaced it: an advisory lock (flock) on the file's folder,
// taken by the converter's merge, every settings write and the program's
// save, which wait for one another. The constructor waits for the lock.
// A folder this process already holds is held once more without waiting;
// a folder that cannot be locked (no permission to open it, a file system
// without locks) leaves the writer to go on without. The lock goes with
// the object.
class WriteLock {
public:
    explicit WriteLock(const QString& path);
    explicit WriteLock(const QByteArray& path); // in the system's encoding
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return held_; }

private:
    bool held_ = false;
    int fd_ = -1;
    quint64 device_ = 0;
    quint64 inode_ = 0;
};

// Runs `writer` into a new file that replaces `path` on success. The writer
// returns false to abandon the save.
SaveResult safeSave(const QString& path, const std::function<bool(SaveSink&)>& writer);
// The same for a path given as the bytes of its name (a name that is not
// UTF-8 stays as it is); a relative one is taken from the working folder.
SaveResult safeSaveNative(const QByteArray& path, const std::function<bool(SaveSink&)>& writer);

// Convenience for a ready buffer.
SaveResult safeSaveBytes(const QString& path, const char* data, std::size_t size);

// A write past the process's file-size limit (ulimit -f) then fails with
// "File too large", which the save reports as any failed write, instead of
// ending the process with SIGXFSZ. Called once at the start of a program.
void ignoreFileSizeSignal();

// A file opened to be read: without blocking, so that a FIFO or a device
// of that name cannot stop the program, and kept open only when it is a
// regular file (a pipe or a device would never end, or fill memory). The
// file is closed when the object goes.
class ReadableFile {
public:
    enum class Status { Ok, Missing, NotAFile, Failed };
    explicit ReadableFile(const QString& path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    Status status() const { return status_; }
    // The system's error of Missing and Failed, EISDIR for a folder; 0 for
    // Ok and for another file that is not regular.
    int error() const { return error_; }
    int fd() const { return fd_; }       // -1 unless Ok
    qint64 size() const { return size_; } // its size when it was opened
    FileStamp stamp() const { return stamp_; } // when it was opened

private:
    Status status_ = Status::Failed;
    int error_ = 0;
    int fd_ = -1;
    qint64 size_ = 0;
    FileStamp stamp_;
};

// Reads a whole file of at most `maxSize` bytes.
struct BoundedRead {
    enum class Status { Ok, Missing, NotAFile, TooLarge, Failed };
    Status status = Status::Failed;
    QByteArray bytes;
    QString error; // the reason for every status but Ok and Missing
};
BoundedRead readBoundedFile(const QString& path, qint64 maxSize);

// The system calls of a save and of a bounded read, in the order they are
// made, for tests that make each of them fail in turn.
namespace fileio {
enum class Call {
    OpenFolder,      // the target's folder, for the rename and its sync
    CreateTemporary, // the new file beside the target
    SetMode,         // the old file's permissions onto the new one
    Write,
    Sync,
    Link, // the new file gets its temporary name
    Close,
    Rename,
    SyncFolder,
    OpenRead, // ReadableFile
    StatRead,
    Read,        // readBoundedFile
    ReadRecords, // the recipe file's records (readAt), on any thread
};
// Called before each of those calls with the call about to be made; a
// result other than 0 makes that call fail with that errno instead, and
// kShortRead makes a ReadRecords read fewer bytes than it was asked for.
// Empty (the default) for the real program. Set it only while no file is
// being read: ReadRecords calls it from several threads at once.
using FaultHook = std::function<int(Call)>;
void setFaultHook(FaultHook hook);
constexpr int kShortRead = -1;

// pread(2) of up to `size` bytes at `offset`, through the hook as
// ReadRecords, again after EINTR: the bytes read, 0 at the end of the file,
// -1 with errno set on failure.
long readAt(int fd, char* to, std::size_t size, std::uint64_t offset);
} // namespace fileio

} // namespace cko
