// The converter's readers of web pages (microdata, after JSON-LD) and of
// Copy Me That's HTML export on arbitrary bytes: the first byte picks the
// reader; none crashes, and every recipe points into the input.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool copyMeThat = data[0] & 1;
    const QString text = cko::fuzz::convertInput(data + 1, size - 1);
    const ReadResult r = copyMeThat ? readCopyMeThat(text, QStringLiteral("in")) : readHtmlPage(text, QStringLiteral("in"));
    cko::fuzz::checkResult(r, text, copyMeThat ? Format::CopyMeThat : Format::Microdata);
    return 0;
}
