// Detection, decoding and dispatch as the converter runs them on an input
// of unknown kind, read whole: whatever the bytes, a format or none, UTF-16
// by its mark or by its bytes read as the same text in UTF-8, and a clean
// result.
#include "fuzz_check.h"
#include "fuzz_convert_check.h"

#include "data/recipe_record.h"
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
    Encoding encoding = encodings[(data[0] >> 3) % 5];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::optional<Format> format = detectFormat(bytes, name);
    // A recipe file is told by its size first: a whole number of records.
    if (format == Format::RecipeFile && !name.endsWith(QLatin1String(".ckz")))
        FUZZ_CHECK(!bytes.isEmpty() && bytes.size() % qsizetype(cko::kRecordSize) == 0);
    if (format != Format::RecipeFile && encoding == Encoding::Auto && utf16Of(bytes)) {
        // Without a mark only an even number of bytes, NULs among them.
        FUZZ_CHECK(utf16ByMark(bytes) || (bytes.size() % 2 == 0 && bytes.contains('\0')));
        const QString wide = decodeInput(bytes, Encoding::Auto);
        FUZZ_CHECK(wide.size() <= bytes.size() / 2);
        bytes = wide.toUtf8();
        encoding = Encoding::Utf8;
        format = detectFormat(bytes, name);
    }
    const QString text = decodeInput(bytes, encoding);
    if (encoding == Encoding::Cp1252 || encoding == Encoding::Cp437 || encoding == Encoding::Latin1)
        FUZZ_CHECK(text.size() == bytes.size());
    if (!format || *format == Format::RecipeFile || *format == Format::HtmlCookbook)
        return 0;
    const ReadResult r = readText(*format, text, name);
    cko::fuzz::checkResult(r, text, *format, name);
    return 0;
}
