// The paste parser on arbitrary clipboard text: it never reads out of
// bounds, and what it gives back keeps the limits of the Add dialog.
#include "data/ansi_text.h"
#include "data/entry_checks.h"
#include "fuzz_check.h"
#include "output/paste_parser.h"

using namespace cko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks how the rest becomes text: as 8-bit text (the
    // usual case) or as raw UTF-16, lone surrogates and all.
    const QString text = (data[0] & 1)
        ? fuzz::utf16Text(data + 1, size - 1)
        : ansi::toUnicode(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    const QStringList lines = pasteLines(text);
    for (const QString& line : lines) {
        FUZZ_CHECK(line.size() <= 255);
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        FUZZ_CHECK(!line.contains(QChar(0)) && !line.contains(QChar(26)));
    }

    const PastedRecipe r = parsePaste(text);
    FUZZ_CHECK(r.name.has_value() == !lines.isEmpty());
    if (r.name)
        FUZZ_CHECK(r.name->size() <= 20 && lines.at(0).startsWith(*r.name));
    for (const QString* f : {&r.course, &r.effort, &r.group, &r.cuisine, &r.temp})
        FUZZ_CHECK(f->size() <= 20);
    FUZZ_CHECK(r.serves == QLatin1String("4") || IsWholeNumber(r.serves));
    FUZZ_CHECK(r.total == QLatin1String("00:00") || IsValidTime(r.total));
    FUZZ_CHECK(r.comment.size() <= 255);
    FUZZ_CHECK(r.ingredients.size() <= kPasteBlockLimit && r.directions.size() <= kPasteBlockLimit);
    for (const QStringList* block : {&r.ingredients, &r.directions})
        for (const QString& line : *block)
            FUZZ_CHECK(!line.isEmpty() && line.size() <= 255);
    // Every pasted character is one the recipe file can hold.
    for (const QStringList* block : {&r.ingredients, &r.directions})
        for (const QString& line : *block)
            for (QChar c : line)
                FUZZ_CHECK(ansi::representable(c));
    // The blocks stand where the layout puts them.
    if (lines.size() >= 10 && !lines.at(9).isEmpty())
        FUZZ_CHECK(!r.ingredients.isEmpty() && r.ingredients.first() == lines.at(9));
    if (lines.size() < 10)
        FUZZ_CHECK(r.ingredients.isEmpty() && r.directions.isEmpty());
    return 0;
}
