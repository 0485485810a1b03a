/*
 * Moves records between a RecipeList and a file, a byte buffer or standard output, and turns the
 * core's status codes into message text. Both reading functions append to the caller's list and
 * are all or nothing: they note the count first and cut back to it on failure. Each function
 * answers with a FileOutcome whose error is empty on success.
 */
#include "record_io.h"

#include "output_sink.h"

#include <QFileInfo>

namespace cko::convert {
namespace {

QString partialRecord(qint64 size)
{
    return QStringLiteral("the file ends in a partial record (%1 bytes is not a whole number of %2-byte records)")
        .arg(size)
        .arg(kRecordSize);
}

// The reason of a failed read, for the message; the system's own words
// follow when it gave some.
QString readReason(const FileResult& r, const QString& fileName)
{
    QString reason;
    switch (r.status) {
    case FileResult::Status::OpenFailed:
        // The status does not tell a missing file from a locked one, so the disk is asked again.
        reason = QFileInfo::exists(fileName) ? QStringLiteral("cannot be opened") : QStringLiteral("no such file");
        break;
    case FileResult::Status::NotAFile:
        return QStringLiteral("not a regular file");
    case FileResult::Status::PartialRecord:
        return partialRecord(QFileInfo(fileName).size());
    case FileResult::Status::ReadFailed:
    case FileResult::Status::WriteFailed:
    case FileResult::Status::Ok:
        reason = QStringLiteral("cannot be read");
        break;
    }
    // A missing file is already fully explained; the system's detail would only repeat it.
    if (!r.detail.isEmpty() && reason != QLatin1String("no such file"))
        reason += QStringLiteral(" (%1)").arg(r.detail);
    return reason;
}

} // namespace

FileOutcome recordsFromBytes(const QByteArray& bytes, RecipeList& list)
{
    const int before = list.count();
    if (!parseRecords(bytes, list)) {
        // Removing from the end leaves the caller's earlier records untouched and in place.
        while (list.count() > before)
            list.removeAt(list.count() - 1);
        return {false, partialRecord(bytes.size())};
    }
    return {true, {}};
}

FileOutcome readRecords(const QString& fileName, RecipeList& list, const FileProgress& progress)
{
    const int before = list.count();
    const FileResult r = ReadRecipeFile(fileName, list, progress);
    if (!r.ok()) {
        while (list.count() > before)
            list.removeAt(list.count() - 1);
        return {false, readReason(r, fileName)};
    }
    return {true, {}};
}

FileOutcome writeRecords(const QString& fileName, const RecipeList& list, const FileProgress& progress)
{
    // Standard output gets the raw records back to back, without the core's writer and without
    // calling `progress`. The loop stops at the first refused write, and finish() gives the
    // verdict in either case.
    if (fileName == QLatin1String("-")) {
        StdoutSink sink;
        for (const RecipeRecord* r : list.records())
            if (!sink.write(reinterpret_cast<const char*>(r), kRecordSize))
                break;
        if (!sink.finish())
            return {false, QStringLiteral("standard output cannot be written")};
        return {true, {}};
    }
    const FileResult r = WriteRecipeFile(fileName, list, progress);
    if (!r.ok()) {
        if (r.detail.isEmpty())
            return {false, QStringLiteral("cannot be written; the file is left as it was")};
        return {false, QStringLiteral("cannot be written (%1); the file is left as it was").arg(r.detail)};
    }
    return {true, {}};
}

} // namespace cko::convert
