/*
 * Moves recipe lists between memory and files of fixed-size records, and puts failures into words.
 * Reading checks the file's kind and size before it touches the list, then appends to whatever the
 * list holds. Writing streams the records through the safe save. Both hand back the file's stamp
 * only on success.
 */
#include "data/recipe_file.h"

#include "data/record_reader.h"
#include "data/safe_save.h"

#include <cstring>

namespace cko {

FileResult FileResult::failed(Status status, int error)
{
    // Qt's own text of the system's reason, which reads it thread-safely.
    return {status, error > 0 ? qt_error_string(error) : QString(), {}};
}

QString FileResult::reason() const
{
    QString what;
    switch (status) {
    case Status::Ok: what = QStringLiteral("no failure"); break;
    case Status::OpenFailed: what = QStringLiteral("the file cannot be opened"); break;
    case Status::NotAFile: what = QStringLiteral("not a regular file"); break;
    case Status::ReadFailed: what = QStringLiteral("the read failed part-way"); break;
    case Status::PartialRecord: what = QStringLiteral("the size is not a whole number of records"); break;
    case Status::WriteFailed: what = QStringLiteral("the save failed; the old file is as it was"); break;
    }
    // The detail is empty when the failure carried no system error, as for a partial record, and
    // then no brackets are added.
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + QLatin1Char(')');
}

FileResult parseRecords(QByteArrayView bytes, RecipeList& list)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    // For 7000 bytes this gives 2 whole records; the 74 bytes left over are not appended and make
    // the result PartialRecord.
    const std::size_t whole = size / kRecordSize;
    list.reserve(list.records().size() + whole);
    for (std::size_t i = 0; i < whole; ++i) {
        // Left uninitialized because the copy below fills the record.
        auto record = std::make_unique_for_overwrite<RecipeRecord>();
        std::memcpy(record.get(), bytes.data() + i * kRecordSize, kRecordSize);
        list.append(std::move(record));
    }
    return size % kRecordSize != 0 ? FileResult::failed(FileResult::Status::PartialRecord) : FileResult{};
}

// Reads in large blocks straight into the records (record_reader.h).
FileResult ReadRecipeFile(const QString& fileName, RecipeList& list, const FileProgress& progress)
{
    if (fileName.isEmpty())
        return FileResult::failed(FileResult::Status::OpenFailed);
    const ReadableFile file(fileName);
    switch (file.status()) {
    case ReadableFile::Status::Ok:
        break;
    case ReadableFile::Status::NotAFile:
        return FileResult::failed(FileResult::Status::NotAFile);
    // A missing file and one that fails to open share a status; only the system's reason in the
    // detail tells them apart.
    case ReadableFile::Status::Missing:
    case ReadableFile::Status::Failed:
        return FileResult::failed(FileResult::Status::OpenFailed, file.error());
    }
    // A size that is no whole number of records is damage; it says so
    // before a byte is read (a 4 GiB file would take seconds and gigabytes).
    const auto size = static_cast<std::uint64_t>(file.size());
    if (size % kRecordSize != 0)
        return FileResult::failed(FileResult::Status::PartialRecord);
    FileResult read = readRecordBlocks(file.fd(), size, list, progress);
    if (read.ok())
        read.stamp = file.stamp();
    return read;
}

FileResult WriteRecipeFile(const QString& fileName, const RecipeList& list, const FileProgress& progress)
{
    // Widened before multiplying: 700000 records are 2424100000 bytes, more than a 32-bit int
    // holds.
    const qint64 total = static_cast<qint64>(list.count()) * static_cast<qint64>(kRecordSize);
    ProgressStepper report(progress, total);
    const SaveResult result = safeSave(fileName, [&](SaveSink& sink) {
        for (const RecipeRecord* r : list.records()) {
            // A refused write ends the walk at once, and the false tells the save that the content
            // is incomplete.
            if (!sink.write(reinterpret_cast<const char*>(r), kRecordSize))
                return false;
            // Counted after the write, so progress never runs ahead of the sink. The first report
            // comes with record 2423, at 8390849 bytes, the first total past 8 MB.
            report.advance(static_cast<qint64>(kRecordSize));
        }
        return true;
    });
    if (!result.ok)
        return {FileResult::Status::WriteFailed, result.error, {}};
    FileResult written;
    written.stamp = result.stamp;
    return written;
}

} // namespace cko
