#include "data/recipe_file.h"

#include "data/safe_save.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace cko {
namespace {

constexpr qint64 kProgressStep = 8ll << 20;

FileResult failure(FileResult::Status status, int error = 0)
{
    return {status, error ? QString::fromLocal8Bit(std::strerror(error)) : QString()};
}

// Calls `progress` about every kProgressStep bytes.
class ProgressReport {
public:
    ProgressReport(const FileProgress& progress, qint64 total) : progress_(progress), total_(total) {}
    void advance(qint64 bytes)
    {
        done_ += bytes;
        if (done_ >= next_) {
            if (progress_)
                progress_(done_, total_);
            next_ = done_ + kProgressStep;
        }
    }

private:
    const FileProgress& progress_;
    qint64 total_;
    qint64 done_ = 0;
    qint64 next_ = kProgressStep;
};

// Cuts bytes into records: every whole record goes to the list, in order;
// the bytes of a record not yet whole wait in the first slot.
class RecordSink {
public:
    // Records per read: about 900 KB a system call, so that a large file
    // takes few calls.
    static constexpr int kBatch = 256;

    explicit RecordSink(RecipeList& list) : list_(list) {}

    // Bytes from a buffer, copied in.
    void take(const char* data, std::size_t size)
    {
        while (size > 0) {
            RecordPtr& pending = slot(0);
            const std::size_t n = std::min(size, kRecordSize - fill_);
            std::memcpy(reinterpret_cast<char*>(pending.get()) + fill_, data, n);
            data += n;
            size -= n;
            fill_ += n;
            if (fill_ == kRecordSize) {
                list_.append(std::move(pending));
                fill_ = 0;
            }
        }
    }

    // Reading straight into the records, many per system call, so that the
    // bytes are copied once, from the system into the records: lend() points
    // `iov` at the rest of the waiting record and kBatch - 1 fresh ones,
    // commit() then takes the `size` bytes the read put there.
    int lend(iovec* iov)
    {
        for (int k = 0; k < kBatch; ++k) {
            iov[k].iov_base = slot(k).get();
            iov[k].iov_len = kRecordSize;
        }
        iov[0].iov_base = static_cast<char*>(iov[0].iov_base) + fill_;
        iov[0].iov_len -= fill_;
        return kBatch;
    }
    void commit(std::size_t size)
    {
        const std::size_t bytes = fill_ + size;
        const std::size_t whole = bytes / kRecordSize;
        for (std::size_t k = 0; k < whole; ++k)
            list_.append(std::move(slots_[k]));
        fill_ = bytes % kRecordSize;
        if (whole > 0 && fill_ > 0)
            slots_[0] = std::move(slots_[whole]);
    }

    bool partial() const { return fill_ != 0; }

private:
    RecordPtr& slot(int k)
    {
        RecordPtr& r = slots_[static_cast<std::size_t>(k)];
        if (!r)
            r = std::make_unique_for_overwrite<RecipeRecord>();
        return r;
    }

    RecipeList& list_;
    std::array<RecordPtr, kBatch> slots_;
    std::size_t fill_ = 0; // bytes of slots_[0] already filled
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

FileResult parseRecords(QByteArrayView bytes, RecipeList& list)
{
    list.reserve(list.records().size() + static_cast<std::size_t>(bytes.size()) / kRecordSize);
    RecordSink sink(list);
    sink.take(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return sink.partial() ? failure(FileResult::Status::PartialRecord) : FileResult{};
}

FileResult ReadRecipeFile(const QString& fileName, RecipeList& list, const FileProgress& progress)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return failure(FileResult::Status::OpenFailed);
    // Non-blocking, so that a pipe without a writer cannot hang the open.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return failure(FileResult::Status::OpenFailed, errno);
    // A recipe file is a regular file: a pipe or a device (a link named
    // *.ckz to /dev/zero) would never end, or fill memory.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failure(FileResult::Status::OpenFailed, errno);
    if (!S_ISREG(st.st_mode))
        return failure(FileResult::Status::NotAFile);
    const qint64 total = static_cast<qint64>(st.st_size);
    // Room for every record at once, so that the list never grows by copying.
    if (total > 0)
        list.reserve(list.records().size() + static_cast<std::size_t>(total) / kRecordSize);

    // The plain rule of parseRecords(), with the bytes read straight into
    // the records (see RecordSink::lend).
    RecordSink sink(list);
    ProgressReport report(progress, total);
    iovec iov[RecordSink::kBatch];
    for (;;) {
        const int count = sink.lend(iov);
        const ssize_t n = ::readv(fd.get(), iov, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(FileResult::Status::ReadFailed, errno);
        }
        if (n == 0)
            break;
        sink.commit(static_cast<std::size_t>(n));
        report.advance(static_cast<qint64>(n));
    }
    return sink.partial() ? failure(FileResult::Status::PartialRecord) : FileResult{};
}

FileResult WriteRecipeFile(const QString& fileName, const RecipeList& list, const FileProgress& progress)
{
    const qint64 total = static_cast<qint64>(list.count()) * static_cast<qint64>(kRecordSize);
    ProgressReport report(progress, total);
    const SaveResult result = safeSave(fileName, [&](SaveSink& sink) {
        for (const RecipeRecord* r : list.records()) {
            if (!sink.write(reinterpret_cast<const char*>(r), kRecordSize))
                return false;
            report.advance(static_cast<qint64>(kRecordSize));
        }
        return true;
    });
    if (!result.ok)
        return {FileResult::Status::WriteFailed, result.error};
    return {};
}

} // namespace cko
