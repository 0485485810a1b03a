// The 8-bit text conversion both ways: every byte comes back as it went in,
// and a character comes back whenever the code page can hold it.
#include "data/ansi_text.h"
#include "fuzz_check.h"

using namespace cko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes to text and back.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool all = false;
    const QString text = ansi::toUnicode(bytes);
    FUZZ_CHECK(text.size() == static_cast<qsizetype>(size));
    const QByteArray back = ansi::fromUnicode(text, '?', &all);
    FUZZ_CHECK(all);
    FUZZ_CHECK(back.size() == static_cast<qsizetype>(size));
    FUZZ_CHECK(size == 0 || std::memcmp(back.constData(), data, size) == 0);
    for (std::size_t i = 0; i < size; ++i) {
        FUZZ_CHECK(text.at(static_cast<qsizetype>(i)).unicode() == ansi::toChar(data[i]));
        FUZZ_CHECK(ansi::fromChar(ansi::toChar(data[i])) == data[i]);
    }

    // Arbitrary UTF-16 to bytes and back: what the code page holds survives,
    // everything else becomes the replacement, one byte per code unit.
    const QString any = fuzz::utf16Text(data, size);
    const char replacement = size ? static_cast<char>(data[0] & 0x7f) : '?';
    const QByteArray encoded = ansi::fromUnicode(any, replacement, &all);
    // A surrogate pair is one character and gives one replacement.
    bool expectAll = true;
    qsizetype at = 0;
    for (qsizetype i = 0; i < any.size(); ++i, ++at) {
        FUZZ_CHECK(at < encoded.size());
        const int b = ansi::fromChar(any.at(i).unicode());
        FUZZ_CHECK(b >= -1 && b <= 255);
        if (b < 0) {
            expectAll = false;
            FUZZ_CHECK(encoded.at(at) == replacement);
            FUZZ_CHECK(!ansi::representable(any.at(i)));
            if (any.at(i).isHighSurrogate() && i + 1 < any.size() && any.at(i + 1).isLowSurrogate())
                ++i;
        } else {
            FUZZ_CHECK(static_cast<unsigned char>(encoded.at(at)) == b);
            FUZZ_CHECK(ansi::toChar(static_cast<unsigned char>(b)) == any.at(i).unicode());
        }
    }
    FUZZ_CHECK(at == encoded.size());
    FUZZ_CHECK(all == expectAll);
    if (all)
        FUZZ_CHECK(ansi::toUnicode(encoded) == any);
    return 0;
}
