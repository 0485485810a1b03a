/*
 * Cuts text and line lists to what a record's fixed fields hold, and reads the lines back.
 */
#include "data/field_text.h"

#include <algorithm>

namespace cko {

QByteArray fieldBytes(const QString& text, int capacity)
{
    // Cutting before converting is enough, as fromUnicode() gives at most one byte per 16-bit
    // unit.
    return ansi::fromUnicode(text.left(capacity));
}

void storeLines(const QStringList& lines, LeInt16& count, Line40* slot)
{
    const int n = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
    count.set(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i)
        storeText(slot[i], lines.at(i));
}

QStringList linesOf(int count, const Line40* slot)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << textOf(slot[i]);
    return out;
}

} // namespace cko
