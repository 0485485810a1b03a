/*
 * Cuts text into lines, rebuilds paragraphs from wrapped ones and turns written times into whole
 * minutes. splitLines() runs a LineCursor to its end and copies each line, while ParagraphBuilder
 * gathers lines until flushInto() hands them to a recipe. The two time parsers share number(),
 * which moves a position along the text, and minutes(), which bounds and rounds the result.
 * parseTimeText() tries the ISO form first and its own patterns after that.
 */
#include "text_lines.h"

namespace cko::convert::detail {

// Check atEnd() first: at the end this still returns an empty view and counts one more line.
QStringView LineCursor::next()
{
    const qsizetype start = pos_;
    qsizetype i = start;
    const qsizetype n = text_.size();
    while (i < n && text_[i] != u'\r' && text_[i] != u'\n')
        ++i;
    const QStringView line = text_.sliced(start, i - start);
    if (i < n) {
        // CR LF is one break: in "a\r\nb" the first call stops at 1 and leaves pos_ at 3, so no
        // empty line appears between the two.
        if (text_[i] == u'\r' && i + 1 < n && text_[i + 1] == u'\n')
            i += 2;
        else
            i += 1;
    }
    pos_ = i;
    ++line_;
    return line;
}

QStringList splitLines(QStringView text)
{
    QStringList out;
    LineCursor c(text);
    while (!c.atEnd())
        out << c.next().toString();
    return out;
}

QString betweenMarks(QStringView line, QChar mark)
{
    const QStringView t = line.trimmed();
    qsizetype a = 0, b = t.size();
    // The two ends stop at each other, so a line of marks only, such as "====", gives a = b = 4
    // and an empty text.
    while (a < b && t[a] == mark)
        ++a;
    while (b > a && t[b - 1] == mark)
        --b;
    return t.sliced(a, b - a).trimmed().toString();
}

bool isBlank(QStringView s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

void ParagraphBuilder::add(QStringView line)
{
    if (!current_.isEmpty())
        current_ += u' ';
    current_ += line.trimmed();
}

void ParagraphBuilder::flushInto(SourceRecipe& recipe)
{
    if (!current_.isEmpty())
        recipe.addDirection(std::move(current_));
    // A moved-from string has no promised content, so it is emptied here before the next paragraph
    // starts.
    current_ = QString();
}

namespace {

constexpr long long kMaxMinutes = 100LL * 366 * 24 * 60; // a century

// Reads a decimal number (with an optional fraction) at text[i]; i moves on.
std::optional<double> number(QStringView text, qsizetype& i)
{
    const qsizetype start = i;
    double value = 0;
    int digits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        // A thirteenth digit refuses the number, which keeps the whole part small enough for a
        // double to hold exactly.
        if (digits < 12)
            value = value * 10 + (text[i].unicode() - '0');
        else
            return std::nullopt;
        ++digits;
        ++i;
    }
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        double scale = 0.1;
        int frac = 0;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            // Fraction digits past the ninth no longer change the value but are still read, so
            // that i ends behind the number.
            if (frac < 9)
                value += scale * (text[i].unicode() - '0');
            scale /= 10;
            ++frac;
            ++i;
        }
        digits += frac;
    }
    // A lone "." or "," is no number, and i goes back to where it was.
    if (digits == 0) {
        i = start;
        return std::nullopt;
    }
    return value;
}

std::optional<int> minutes(double m)
{
    // The upper bound, 52,704,000 minutes, fits an int, so the conversion below cannot overflow.
    // Halves round up: 1.5 gives 2.
    if (m < 0 || m > double(kMaxMinutes))
        return std::nullopt;
    return int(m + 0.5);
}

} // namespace

std::optional<int> parseIsoDuration(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || (t[0] != u'P' && t[0] != u'p'))
        return std::nullopt;
    qsizetype i = 1;
    bool inTime = false;
    bool any = false;
    double total = 0;
    while (i < t.size()) {
        // The T decides what M means: before it M would be months and is refused, after it M is
        // minutes.
        if (t[i] == u'T' || t[i] == u't') {
            if (inTime)
                return std::nullopt;
            inTime = true;
            ++i;
            continue;
        }
        // Each number needs a unit behind it, so "PT90" gives nothing, while "PT1H30M" adds 60 and
        // 30.
        const auto v = number(t, i);
        if (!v || i >= t.size())
            return std::nullopt;
        const char16_t unit = QChar(t[i]).toUpper().unicode();
        ++i;
        if (!inTime && unit == u'W')
            total += *v * 7 * 24 * 60;
        else if (!inTime && unit == u'D')
            total += *v * 24 * 60;
        else if (inTime && unit == u'H')
            total += *v * 60;
        else if (inTime && unit == u'M')
            total += *v;
        else if (inTime && unit == u'S')
            total += *v / 60;
        else
            return std::nullopt; // years, months or no unit: no fixed length
        if (total > double(kMaxMinutes))
            return std::nullopt;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return minutes(total);
}

std::optional<int> parseTimeText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A text with a P that is no duration falls through, and number() then finds no digit at its
    // start.
    if (t[0] == u'P' || t[0] == u'p') {
        if (auto iso = parseIsoDuration(t))
            return iso;
    }
    // h:mm
    qsizetype i = 0;
    auto first = number(t, i);
    if (!first)
        return std::nullopt;
    if (i < t.size() && t[i] == u':') {
        ++i;
        auto second = number(t, i);
        // "1:30" gives 60 + 30 = 90; a third part, as in "1:30:00", leaves text over and is
        // refused.
        if (!second || i != t.size())
            return std::nullopt;
        return minutes(*first * 60 + *second);
    }
    if (i == t.size())
        return minutes(*first);
    // number unit [number unit]...
    double total = 0;
    std::optional<double> value = first;
    for (;;) {
        while (i < t.size() && t[i].isSpace())
            ++i;
        const qsizetype u0 = i;
        while (i < t.size() && t[i].isLetter())
            ++i;
        const QString unit = t.sliced(u0, i - u0).toString().toLower();
        double scale = 0;
        if (unit == u"d" || unit == u"day" || unit == u"days")
            scale = 24 * 60;
        else if (unit == u"h" || unit == u"hr" || unit == u"hrs" || unit == u"hour" || unit == u"hours")
            scale = 60;
        else if (unit == u"m" || unit == u"min" || unit == u"mins" || unit == u"minute" || unit == u"minutes")
            scale = 1;
        else
            return std::nullopt;
        total += *value * scale;
        if (total > double(kMaxMinutes))
            return std::nullopt;
        while (i < t.size() && (t[i].isSpace() || t[i] == u',' || t[i] == u'.'))
            ++i;
        if (i >= t.size())
            return minutes(total);
        if (t.sliced(i).startsWith(u"and ", Qt::CaseInsensitive))
            i += 4;
        value = number(t, i);
        if (!value)
            return std::nullopt;
        // scale still belongs to the unit read before this number, so a bare last number counts as
        // minutes only after hours: "1h30" is 60 + 30 = 90, but "1 day 30" gives nothing.
        if (i >= t.size())
            return scale == 60 ? minutes(total + *value) : std::nullopt; // "1h30"
    }
}

int lineOf(QStringView text, qsizetype pos)
{
    int line = 1;
    pos = std::min(pos, text.size());
    for (qsizetype i = 0; i < pos; ++i) {
        if (text[i] == u'\n')
            ++line;
        else if (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))
            ++line;
    }
    return line;
}

QString joinNonEmpty(std::initializer_list<QStringView> parts)
{
    // One blank is counted for each part, which is never less than the result needs, so one
    // allocation is enough.
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size() + 1;
    QString out;
    out.reserve(size);
    for (QStringView part : parts) {
        if (part.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += part;
    }
    return out;
}

} // namespace cko::convert::detail
