#pragma once
// What the converter's fuzz targets check of every reader's result.

#include "fuzz_check.h"
#include "readers.h"
#include "text_lines.h"

namespace cko::fuzz {

// The bytes as the converter would decode them.
inline QString convertInput(const std::uint8_t* data, std::size_t size)
{
    return convert::decodeInput(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                                convert::Encoding::Auto);
}

inline void checkResult(const convert::ReadResult& r, const QString& text, convert::Format format,
                        const QString& file = QStringLiteral("in"))
{
    using namespace convert;
    const int lines = int(detail::splitLines(text).size());
    for (const SourceRecipe& s : r.recipes) {
        FUZZ_CHECK(s.place.file == file);
        FUZZ_CHECK(s.place.line >= 1 && s.place.line <= lines);
        if (format == Format::MealMaster || format == Format::MasterCook || format == Format::Clipboard) {
            // Line formats give no text holding a line break.
            for (const QStringList* l : {&s.ingredients, &s.directions})
                for (const QString& t : *l)
                    FUZZ_CHECK(!t.contains(u'\n') && !t.contains(u'\r'));
            FUZZ_CHECK(!s.title.contains(u'\n'));
        }
        if (format == Format::Clipboard)
            FUZZ_CHECK(s.directionsAreLines && s.group && s.course && s.cuisine && s.effort && s.temp && s.total
                       && s.serves);
        // Only what can reach the record is kept; the rest is counted.
        FUZZ_CHECK(s.ingredients.size() <= kKeptLines && s.ingredientsNotKept >= 0);
        FUZZ_CHECK(!s.directionsAreLines || s.directions.size() <= kKeptLines);
        FUZZ_CHECK(s.directionsNotKept >= 0);
        for (const auto& m : {s.totalMinutes, s.prepMinutes, s.cookMinutes})
            FUZZ_CHECK(!m || *m >= 0);
    }
    for (const ReadProblem& p : r.problems) {
        FUZZ_CHECK(p.place.file == file);
        FUZZ_CHECK(p.place.line >= 0 && p.place.line <= lines + 1);
        FUZZ_CHECK(!p.text.isEmpty());
    }
}

// One target's whole run: the bytes decoded as the converter would, read
// by `read` and its result checked as `format`'s.
template<typename Reader>
int readAndCheck(const std::uint8_t* data, std::size_t size, Reader read, convert::Format format)
{
    const QString text = convertInput(data, size);
    checkResult(read(text, QStringLiteral("in"), convert::kAnyNumberOfRecipes), text, format);
    return 0;
}

} // namespace cko::fuzz
