#include "data/recipe_file.h"

#include "data/record_reader.h"
#include "data/safe_save.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cko {
namespace {

// Calls `progress` about every kFileProgressStep bytes.
class ProgressReport {
public:
    ProgressReport(const FileProgress& progress, qint64 total) : progress_(progress), total_(total) {}
    void advance(qint64 bytes)
    {
        done_ += bytes;
        if (done_ >= next_) {
            if (progress_)
                progress_(done_, total_);
            next_ = done_ + kFileProgressStep;
        }
    }

private:
    const FileProgress& progress_;
    qint64 total_;
    qint64 done_ = 0;
    qint64 next_ = kFileProgressStep;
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

FileResult FileResult::failed(Status status, int error)
{
    return {status, error > 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString()};
}

FileResult parseRecords(QByteArrayView bytes, RecipeList& list)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    const std::size_t whole = size / kRecordSize;
    list.reserve(list.records().size() + whole);
    for (std::size_t i = 0; i < whole; ++i) {
        auto record = std::make_unique_for_overwrite<RecipeRecord>();
        std::memcpy(record.get(), bytes.data() + i * kRecordSize, kRecordSize);
        list.append(std::move(record));
    }
    return size % kRecordSize != 0 ? FileResult::failed(FileResult::Status::PartialRecord) : FileResult{};
}

// Reads in large blocks straight into the records (record_reader.h).
FileResult ReadRecipeFile(const QString& fileName, RecipeList& list, const FileProgress& progress)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return FileResult::failed(FileResult::Status::OpenFailed);
    // Non-blocking, so that a pipe without a writer cannot hang the open.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return FileResult::failed(FileResult::Status::OpenFailed, errno);
    // A recipe file is a regular file: a pipe or a device (a link named
    // *.ckz to /dev/zero) would never end, or fill memory.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return FileResult::failed(FileResult::Status::OpenFailed, errno);
    if (!S_ISREG(st.st_mode))
        return FileResult::failed(FileResult::Status::NotAFile);
    // A size that is no whole number of records is damage; it says so
    // before a byte is read (a 4 GiB file would take seconds and gigabytes).
    if (static_cast<std::uint64_t>(st.st_size) % kRecordSize != 0)
        return FileResult::failed(FileResult::Status::PartialRecord);
    return readRecordBlocks(fd.get(), static_cast<std::uint64_t>(st.st_size), list, progress);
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
