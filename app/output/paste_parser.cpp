#include "output/paste_parser.h"

#include "data/ansi_text.h"
#include "data/entry_checks.h"

namespace cko {
namespace {

constexpr qsizetype kLineLimit = 255;
constexpr qsizetype kFieldLimit = 20;

// Splits `bytes` into at most `maxLines` lines (negative: all).
QStringList splitLines(const QByteArray& bytes, qsizetype maxLines)
{
    QStringList lines;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && (maxLines < 0 || lines.size() < maxLines)) {
        qsizetype end = i;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        const qsizetype len = std::min(end - i, kLineLimit);
        lines << ansi::toUnicode(std::string_view(p + i, static_cast<std::size_t>(len)));
        if (end < n && p[end] == '\r' && end + 1 < n && p[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
    return lines;
}

QByteArray textBytes(const QString& clipboardText)
{
    // The text ends at the first zero or Ctrl+Z; the rest is never looked at.
    qsizetype stop = clipboardText.size();
    for (qsizetype i = 0; i < clipboardText.size(); ++i) {
        const char16_t c = clipboardText.at(i).unicode();
        if (c == 0 || c == 26) {
            stop = i;
            break;
        }
    }
    return ansi::fromUnicode(clipboardText.left(stop), '?');
}

} // namespace

QStringList pasteLines(const QString& clipboardText)
{
    return splitLines(textBytes(clipboardText), -1);
}

PastedRecipe parsePaste(const QString& clipboardText)
{
    // Nine field lines and two blocks with their separating empty lines are
    // all that is ever read.
    const QStringList lines = splitLines(textBytes(clipboardText), 9 + 2 * (kPasteBlockLimit + 1));
    const qsizetype n = lines.size();
    auto line = [&](qsizetype number) { return number <= n ? lines.at(number - 1) : QString(); };

    PastedRecipe out;
    if (n >= 1)
        out.name = lines.at(0).left(kFieldLimit);
    out.course = line(2).left(kFieldLimit);
    out.effort = line(3).left(kFieldLimit);
    out.group = line(4).left(kFieldLimit);
    out.cuisine = line(5).left(kFieldLimit);
    out.temp = line(6).left(kFieldLimit);
    out.serves = (n >= 7 && IsWholeNumber(line(7))) ? line(7) : QStringLiteral("4");
    out.total = (n >= 8 && IsValidTime(line(8))) ? line(8) : QStringLiteral("00:00");
    out.comment = line(9);

    qsizetype i = 10;
    for (; i <= n && !lines.at(i - 1).isEmpty(); ++i)
        if (out.ingredients.size() < kPasteBlockLimit)
            out.ingredients << lines.at(i - 1);
    if (i <= n) {
        // One empty line separates the blocks; the next ends the directions.
        for (++i; i <= n && !lines.at(i - 1).isEmpty(); ++i)
            if (out.directions.size() < kPasteBlockLimit)
                out.directions << lines.at(i - 1);
    }
    return out;
}

} // namespace cko
