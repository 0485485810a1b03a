#pragma once
// A recipe file is k records of 3463 bytes back to back, nothing else: no
// header, count or checksum. An empty file holds no recipes.

#include "data/recipe_list.h"
#include "data/safe_save.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace cko {

// What a read or write of a recipe file came to. The windows show their own
// fixed texts; `detail` is the system's reason, for diagnostics.
struct FileResult {
    enum class Status {
        Ok,
        OpenFailed,    // no name, no such file, no permission
        NotAFile,      // a pipe, a device or a folder (also through a link)
        ReadFailed,    // the system failed part-way through the read
        PartialRecord, // the bytes end inside a record
        WriteFailed,   // the safe save failed; the old file is as it was
    };
    Status status = Status::Ok;
    QString detail;
    // The file read or written, as it was then (ReadRecipeFile and
    // WriteRecipeFile, when they succeed).
    FileStamp stamp;

    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
    // The failure in words, with the system's reason when there is one.
    QString reason() const;

    // A failure with the system's reason for `error` as its detail; no
    // detail for an error of 0 or less.
    static FileResult failed(Status status, int error = 0);
};

// Progress of a long read or write: called about every kFileProgressStep
// bytes with the bytes done and the total.
using FileProgress = std::function<void(qint64 done, qint64 total)>;
inline constexpr qint64 kFileProgressStep = 8ll << 20;

// Calls a FileProgress about every kFileProgressStep bytes of the work: the
// one stepping of the reader and the writer.
class ProgressStepper {
public:
    ProgressStepper(const FileProgress& progress, qint64 total) : progress_(progress), total_(total) {}
    // `done` bytes in all so far; reported when a step has passed since the
    // last report.
    void at(qint64 done)
    {
        done_ = done;
        if (done_ < next_)
            return;
        next_ = done_ + kFileProgressStep;
        if (progress_)
            progress_(done_, total_);
    }
    void advance(qint64 bytes) { at(done_ + bytes); }

private:
    const FileProgress& progress_;
    qint64 total_;
    qint64 done_ = 0;
    qint64 next_ = kFileProgressStep;
};

// Appends every whole record of `bytes` to `list`, in order. PartialRecord
// when the bytes end inside a record; the whole records before it have
// been appended.
FileResult parseRecords(QByteArrayView bytes, RecipeList& list);

// Appends every record of the file to `list`, in file order, as
// parseRecords() does for the file's bytes. A file whose size is not a
// whole number of records fails with PartialRecord before it is read. On
// any other failure the whole records read before it have been appended and
// the caller drops them. Shows nothing.
FileResult ReadRecipeFile(const QString& fileName, RecipeList& list, const FileProgress& progress = {});

// Replaces the file's content with the records of `list`, first to last,
// through the safe save: on failure the old file is left as it was.
FileResult WriteRecipeFile(const QString& fileName, const RecipeList& list, const FileProgress& progress = {});

} // namespace cko
