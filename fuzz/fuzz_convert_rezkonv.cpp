// The converter's RezKonv reader on arbitrary bytes: it never crashes, and
// every recipe and problem it gives points into the input.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = cko::fuzz::convertInput(data, size);
    const ReadResult r = readRezKonv(text, QStringLiteral("in"));
    cko::fuzz::checkResult(r, text, Format::RezKonv);
    for (const SourceRecipe& s : r.recipes)
        for (const QString& l : s.ingredients)
            FUZZ_CHECK(!l.contains(u'\n'));
    return 0;
}
