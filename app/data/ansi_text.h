#pragma once
// Recipe text is 8-bit Windows-1252. One exact table converts both ways; the
// five bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same code, so every byte
// survives a round trip.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace cko::ansi {

// The character for one byte.
char16_t toChar(unsigned char byte);

// The byte for one character, or -1 when Windows-1252 cannot hold it.
int fromChar(char16_t ch);

// True when the character has a byte.
inline bool representable(QChar ch) { return fromChar(ch.unicode()) >= 0; }

QString toUnicode(std::string_view bytes);
inline QString toUnicode(const QByteArray& bytes) { return toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))); }

// Characters without a byte become `replacement` (the paste uses '?').
// *allRepresentable, when given, says whether every character had a byte.
QByteArray fromUnicode(const QString& text, char replacement = '?', bool* allRepresentable = nullptr);

} // namespace cko::ansi
