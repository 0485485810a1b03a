#include "record_io.h"

#include "output_sink.h"

#include "data/recipe_file.h"

#include <QFileInfo>

#include <cstring>

namespace cko::convert {

FileOutcome recordsFromBytes(const QByteArray& bytes, RecipeList& list)
{
    if (bytes.size() % static_cast<qsizetype>(kRecordSize) != 0)
        return {false, QStringLiteral("the file ends in a partial record (%1 bytes is not a whole number of %2-byte records)")
                           .arg(bytes.size())
                           .arg(kRecordSize)};
    const qsizetype n = bytes.size() / static_cast<qsizetype>(kRecordSize);
    list.reserve(list.records().size() + static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        auto record = std::make_unique_for_overwrite<RecipeRecord>();
        std::memcpy(record.get(), bytes.constData() + i * static_cast<qsizetype>(kRecordSize), kRecordSize);
        list.append(std::move(record));
    }
    return {true, {}};
}

FileOutcome readRecords(const QString& fileName, RecipeList& list)
{
    const int before = list.count();
    if (!ReadRecipeFile(fileName, list)) {
        while (list.count() > before)
            list.removeAt(list.count() - 1);
        const QFileInfo info(fileName);
        if (!info.exists())
            return {false, QStringLiteral("no such file")};
        if (!info.isFile())
            return {false, QStringLiteral("not a regular file")};
        if (info.size() % static_cast<qint64>(kRecordSize) != 0)
            return {false, QStringLiteral("the file ends in a partial record (%1 bytes is not a whole number of %2-byte records)")
                               .arg(info.size())
                               .arg(kRecordSize)};
        return {false, QStringLiteral("cannot be read")};
    }
    return {true, {}};
}

FileOutcome writeRecords(const QString& fileName, const RecipeList& list)
{
    if (fileName == QLatin1String("-")) {
        StdoutSink sink;
        for (const RecipeRecord* r : list.records())
            if (!sink.write(reinterpret_cast<const char*>(r), kRecordSize))
                break;
        if (!sink.finish())
            return {false, QStringLiteral("standard output cannot be written")};
        return {true, {}};
    }
    if (!WriteRecipeFile(fileName, list))
        return {false, QStringLiteral("cannot be written; the file is left as it was")};
    return {true, {}};
}

} // namespace cko::convert
