/*
 * Converts between bytes and 16-bit characters through the table kHigh, which covers the bytes
 * 0x80..0x9F; elsewhere a byte and its character have the same value. toUnicode() maps byte by
 * byte and has no failure case, while fromUnicode() asks fromChar() about each character and puts
 * in the replacement where the answer is -1.
 */
#include "data/ansi_text.h"

#include <array>

namespace cko::ansi {
namespace {

// 0x80..0x9F; the rest of the bytes are their own code points.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t toChar(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

int fromChar(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // The position in the table gives the byte: 0x2122 stands at index 25, so it becomes 0x99.
    // U+0085 is not in the table and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

QString toUnicode(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(toChar(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray fromUnicode(const QString& text, char replacement, bool* allRepresentable)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        const int b = fromChar(ch);
        if (b >= 0) {
            out.append(static_cast<char>(b));
        } else {
            all = false;
            out.append(replacement);
            // One replacement for a character outside the 16-bit plane.
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    if (allRepresentable)
        *allRepresentable = all;
    return out;
}

} // namespace cko::ansi
