// Detection, decoding and dispatch as the converter runs them on a file of
// unknown kind: whatever the bytes, a format or none, and a clean result.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "readers.h"

using namespace cko::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {"a.mmf", "a.mxp", "a.json", "a.html", "a.csv", "a.txt", "a.ckz", "a"};
    static const Encoding encodings[] = {Encoding::Auto, Encoding::Utf8, Encoding::Cp1252, Encoding::Cp437,
                                         Encoding::Latin1};
    const QString name = QString::fromLatin1(names[data[0] & 7]);
    const Encoding encoding = encodings[(data[0] >> 3) % 5];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = decodeInput(bytes, encoding);
    if (encoding == Encoding::Cp1252 || encoding == Encoding::Cp437 || encoding == Encoding::Latin1)
        FUZZ_CHECK(text.size() == bytes.size());
    const auto format = detectFormat(bytes, name);
    if (!format || *format == Format::RecipeFile || *format == Format::HtmlCookbook)
        return 0;
    const ReadResult r = readText(*format, text, name);
    cko::fuzz::checkResult(r, text, *format, name);
    return 0;
}
