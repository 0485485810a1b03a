// The converter's readers of Paprika, Mealie and Tandoor JSON on arbitrary
// bytes: the first byte picks the reader; none crashes.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const Format formats[] = {Format::Paprika, Format::Mealie, Format::Tandoor};
    const Format format = formats[data[0] % std::size(formats)];
    const QString text = cko::fuzz::convertInput(data + 1, size - 1);
    const ReadResult r = readText(format, text, QStringLiteral("in"));
    cko::fuzz::checkResult(r, text, format);
    return 0;
}
