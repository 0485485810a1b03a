// Bytes to Unicode for the readers: UTF-8 when it is UTF-8, else the 8-bit
// code pages that recipe files of other programs were written in.
#include "readers.h"

#include "data/ansi_text.h"

#include <array>

namespace cko::convert {
namespace {

// Code page 437, the character set of DOS recipe programs. The control
// bytes stay control characters (a text file's CR and LF must survive), so
// 0x00..0x7F are their own code points.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::array<char16_t, 256> makeCp437()
{
    std::array<char16_t, 256> t{};
    for (std::size_t i = 0; i < 128; ++i)
        t[i] = char16_t(i);
    for (std::size_t i = 0; i < 128; ++i)
        t[128 + i] = kCp437High[i];
    return t;
}
constexpr std::array<char16_t, 256> kCp437 = makeCp437();

QString byTable(QByteArrayView bytes, const std::array<char16_t, 256>& table)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = table[s[i]];
    return out;
}

QByteArrayView withoutBom(QByteArrayView b)
{
    if (b.size() >= 3 && b.startsWith("\xEF\xBB\xBF"))
        return b.sliced(3);
    return b;
}

} // namespace

std::optional<QStringDecoder::Encoding> utf16ByMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

namespace {

// Whether the bytes read as UTF-16 of that order beyond doubt (see utf16Of).
bool unmarkedUtf16(QByteArrayView bytes, bool littleEndian)
{
    const qsizetype size = std::min<qsizetype>(bytes.size(), qsizetype(64) * 1024) & ~qsizetype(1);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype units = 0, ascii = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        const char16_t u = littleEndian ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]);
        ++units;
        const bool breakOrTab = u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
        if ((u < 0x20 && !breakOrTab) || (u >= 0x7f && u <= 0x9f) || u == 0xfffe || u == 0xffff)
            return false;
        if (QChar::isHighSurrogate(u)) {
            // A pair, or the last unit of a sample that cuts it.
            if (i + 2 >= size)
                return size < bytes.size();
            const char16_t next =
                littleEndian ? char16_t(b[i + 2] | (b[i + 3] << 8)) : char16_t((b[i + 2] << 8) | b[i + 3]);
            if (!QChar::isLowSurrogate(next))
                return false;
            i += 2;
            ++units;
            continue;
        }
        if (QChar::isLowSurrogate(u))
            return false;
        ascii += u < 0x7f ? 1 : 0;
    }
    return units >= 2 && ascii * 4 >= units * 3;
}

} // namespace

std::optional<QStringDecoder::Encoding> utf16Of(QByteArrayView bytes)
{
    if (const std::optional<QStringDecoder::Encoding> marked = utf16ByMark(bytes))
        return marked;
    if (bytes.size() % 2 != 0 || !bytes.contains('\0'))
        return std::nullopt;
    if (unmarkedUtf16(bytes, true))
        return QStringDecoder::Utf16LE;
    if (unmarkedUtf16(bytes, false))
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

QString decodeInput(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Auto:
        if (const std::optional<QStringDecoder::Encoding> utf16 = utf16Of(bytes)) {
            QStringDecoder decoder(*utf16, QStringDecoder::Flag::Stateless);
            return decoder.decode(utf16ByMark(bytes) ? bytes.sliced(2) : bytes);
        }
        // Well formed: no overlong forms, no surrogates, nothing above
        // U+10FFFF. A byte-order mark says UTF-8 even when a sequence after
        // it is not: that one becomes U+FFFD, which the fitting reports.
        if (bytes.startsWith("\xEF\xBB\xBF") || bytes.isValidUtf8())
            return QString::fromUtf8(withoutBom(bytes));
        return ansi::toUnicode(std::string_view(bytes.data(), std::size_t(bytes.size())));
    case Encoding::Utf8:
        return QString::fromUtf8(withoutBom(bytes));
    case Encoding::Cp1252:
        return ansi::toUnicode(std::string_view(bytes.data(), std::size_t(bytes.size())));
    case Encoding::Cp437:
        return byTable(bytes, kCp437);
    case Encoding::Latin1:
        return QString::fromLatin1(bytes);
    }
    return QString();
}

std::optional<Encoding> encodingFromName(const QString& name)
{
    const QString n = name.trimmed().toLower().remove(u'-').remove(u'_');
    if (n == u"auto")
        return Encoding::Auto;
    if (n == u"utf8")
        return Encoding::Utf8;
    if (n == u"cp1252" || n == u"windows1252" || n == u"ansi")
        return Encoding::Cp1252;
    if (n == u"cp437" || n == u"ibm437" || n == u"dos" || n == u"oem")
        return Encoding::Cp437;
    if (n == u"latin1" || n == u"iso88591")
        return Encoding::Latin1;
    return std::nullopt;
}

} // namespace cko::convert
