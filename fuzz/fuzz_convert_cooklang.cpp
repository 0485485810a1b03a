// The converter's Cooklang reader on arbitrary bytes: it never crashes,
// gives at most one recipe, and every mark it finds has a name or an amount.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "cooklang.h"
#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = cko::fuzz::convertInput(data, size);
    const ReadResult r = readCooklang(text, QStringLiteral("in"));
    cko::fuzz::checkResult(r, text, Format::Cooklang);
    FUZZ_CHECK(r.recipes.size() <= 1);
    for (const cooklang::Step& s : cooklang::parse(text).steps)
        for (const cooklang::Item& i : s.items)
            FUZZ_CHECK(i.kind == cooklang::Item::Text ? !i.value.isEmpty() : !(i.name.isEmpty() && i.quantity.isEmpty() && i.units.isEmpty()) || i.hasBraces);
    return 0;
}
