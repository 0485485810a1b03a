#pragma once
// Text in and out of a record's counted fields: Windows-1252 bytes through
// the one table of ansi_text, the first N characters of the text, a
// character without a byte stored as '?'.

#include "data/ansi_text.h"
#include "data/recipe_record.h"

#include <QString>
#include <QStringList>

namespace cko {

// The bytes of `text` as a counted field of N characters would hold them.
QByteArray fieldBytes(const QString& text, int capacity);

template <int N>
void storeText(CountedString<N>& field, const QString& text)
{
    const QByteArray bytes = fieldBytes(text, N);
    field.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

template <int N>
QString textOf(const CountedString<N>& field)
{
    return ansi::toUnicode(field.view());
}

// Lines into a record's line slots: the count becomes the number of lines
// (at most 40), each line cut to 40 characters; slots beyond the count keep
// their bytes.
void storeLines(const QStringList& lines, LeInt16& count, Line40* slot);

// The first `count` lines of a record's line slots.
QStringList linesOf(int count, const Line40* slot);

} // namespace cko
