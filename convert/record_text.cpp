/*
 * Breaks long ingredients into record lines and joins them again, and splits direction lines into
 * body, labelled notes and steps. layIngredient and wholeIngredients are a pair: the number of
 * blanks one puts before a line tells the other how to join it, so the two must change together.
 * On the directions' side splitDirections finds the notes through noteOf and the label table, and
 * its body is what stepsOf takes. The functions keep no state between calls.
 */
#include "record_text.h"

#include <algorithm>

namespace cko::convert {
namespace {

// Compared whole and without regard to case. noteOf accepts no label longer than 20 characters, so
// a longer entry here would not be found by it.
constexpr QStringView kLabels[] = {
    u"Name", u"Yield", u"Servings", u"Source", u"Author", u"Recipe by", u"From", u"Contributor", u"Posted by",
    u"Copyright", u"Note", u"Notes", u"Description", u"Comment", u"Keywords", u"Tags", u"Prep time",
    u"Preparation time", u"Cook time", u"Cooking time", u"Total time", u"Time", u"Group", u"Course", u"Cuisine",
    u"Effort", u"Temp", u"Units", u"URL", u"Web page", u"Date"};

bool endsSentence(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty())
        return false;
    QChar c = t.back();
    // Looks behind one closing bracket or quote, so "(see above.)" ends a sentence. A colon counts
    // too, which makes "For the sauce:" a step of its own.
    if ((c == u')' || c == u'"' || c == u'\'') && t.size() > 1)
        c = t[t.size() - 2];
    return c == u'.' || c == u'!' || c == u'?' || c == u':';
}

} // namespace

bool isContinuation(QStringView line)
{
    if (line.size() <= kContinuationIndent)
        return false;
    for (int i = 0; i < kContinuationIndent; ++i)
        if (line[i] != u' ')
            return false;
    // Blanks only make no line of text (other white space does).
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c != u' '; });
}

// Lays one line per turn while the rest is too long. With width 10, "2 cups brown sugar" gives "2
// cups", "  brown" and "  sugar"; "strawberryjam" gives "strawberry" and "   jam". `width` must be
// above 3, or a line after a split word has no room for text.
QList<QByteArray> layIngredient(const QByteArray& whole, int width, int maxLines, qsizetype* laidTo)
{
    QList<QByteArray> out;
    qsizetype pos = 0;
    const qsizetype n = whole.size();
    int indent = 0; // of the line being laid: 0, or one of the two indents
    while (n - pos > width - indent && out.size() < maxLines) {
        const qsizetype room = width - indent;
        // The last blank at or before the line's end, so a word stays whole;
        // none when the word after it would not fit a line of its own.
        qsizetype blank = -1;
        // Starts one past the last column: a blank there means the text before it fills the line
        // exactly. The index is in range, because the loop runs only while more than `room`
        // characters remain.
        for (qsizetype i = pos + room; i > pos; --i)
            if (whole[i] == ' ') {
                blank = i;
                break;
            }
        if (blank > 0) {
            qsizetype word = blank;
            while (word < n && whole[word] == ' ')
                ++word;
            qsizetype wordEnd = word;
            while (wordEnd < n && whole[wordEnd] != ' ')
                ++wordEnd;
            // Such a word has to be split anyway, so it starts on this line and fills it.
            if (wordEnd - word > width - kContinuationIndent)
                blank = -1;
        }
        qsizetype end = pos + room, next = end;
        if (blank > 0) {
            end = blank;
            // Blanks around the break are dropped on both sides; wholeIngredients puts a single
            // one back.
            while (end > pos && whole[end - 1] == ' ')
                --end;
            next = blank;
            while (next < n && whole[next] == ' ')
                ++next;
        }
        out << QByteArray(indent, ' ') + whole.sliced(pos, end - pos);
        // After a word split in two, the next line says so by one more blank.
        indent = blank > 0 ? kContinuationIndent : kContinuationIndent + 1;
        pos = next;
    }
    // An empty ingredient still gets one line. Nothing is added when only blanks were left after
    // the last break, or when maxLines is used up; `pos` then shows where laying stopped.
    if (out.size() < maxLines && (out.isEmpty() || pos < n)) {
        out << QByteArray(indent, ' ') + whole.sliced(pos);
        pos = n;
    }
    if (laidTo)
        *laidTo = pos;
    return out;
}

QStringList wholeIngredients(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines) {
        // The two blanks put before the ingredient above make isContinuation test only whether it
        // holds any text. An indented line after an empty one, or at the very start, therefore
        // stands for itself.
        if (isContinuation(line) && !out.isEmpty() && isContinuation(QStringLiteral("  ") + out.last())) {
            // One blank more than the indent: the word above goes on.
            const bool glued = line.size() > kContinuationIndent + 1 && line[kContinuationIndent] == u' '
                && line[kContinuationIndent + 1] != u' ';
            if (!glued)
                out.last() += QLatin1Char(' ');
            qsizetype from = 0;
            // Ends within the line, since isContinuation found a character that is not a blank.
            while (line[from] == u' ')
                ++from;
            out.last() += QStringView(line).sliced(from);
            continue;
        }
        out << line;
    }
    return out;
}

bool isNoteLabel(QStringView label)
{
    for (QStringView l : kLabels)
        if (label.compare(l, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool noteOf(QStringView paragraph, Note* note)
{
    const QStringView t = paragraph.trimmed();
    // The first colon divides, so "Prep time: 0:20" has the value "0:20". The label is not trimmed
    // before the colon: "Yield : 4" is no note.
    const qsizetype colon = t.indexOf(u':');
    if (colon <= 0 || colon > 20)
        return false;
    const QStringView label = t.first(colon);
    if (!isNoteLabel(label))
        return false;
    if (note) {
        note->label = label.toString();
        note->value = t.sliced(colon + 1).trimmed().toString();
    }
    return true;
}

QString DirectionParts::note(QStringView label) const
{
    // The first note of that label wins when there are several.
    for (const Note& n : notes)
        if (n.label.compare(label, Qt::CaseInsensitive) == 0)
            return n.value;
    return {};
}

DirectionParts splitDirections(const QStringList& lines)
{
    DirectionParts parts;
    qsizetype end = lines.size();
    while (end > 0 && lines[end - 1].trimmed().isEmpty())
        --end;
    // The notes start after the last empty line, with a labelled line.
    qsizetype start = end;
    // Walks up over the last block of text. Without an empty line it reaches 0, so lines that
    // begin with a label are then all notes and the body is empty.
    while (start > 0 && !lines[start - 1].trimmed().isEmpty())
        --start;
    if (start == end || !noteOf(lines[start], nullptr)) {
        parts.body = lines.mid(0, end);
        return parts;
    }
    for (qsizetype i = start; i < end; ++i) {
        Note n;
        if (noteOf(lines[i], &n)) {
            parts.notes.push_back(std::move(n));
        } else {
            // A note exists here, because the line at `start` was found to be labelled. "Note:
            // keeps a week" followed by "in a tin" becomes "keeps a week in a tin".
            Note& last = parts.notes.back();
            if (!last.value.isEmpty())
                last.value += QLatin1Char(' ');
            last.value += lines[i].trimmed();
        }
    }
    qsizetype bodyEnd = start;
    while (bodyEnd > 0 && lines[bodyEnd - 1].trimmed().isEmpty())
        --bodyEnd;
    parts.body = lines.mid(0, bodyEnd);
    return parts;
}

// "Mix the flour", "and butter.", "", "Bake" give two steps: "Mix the flour and butter." and
// "Bake".
QStringList stepsOf(const QStringList& body)
{
    QStringList steps;
    QString current;
    for (const QString& line : body) {
        const QStringView t = QStringView(line).trimmed();
        if (t.isEmpty()) {
            if (!current.isEmpty())
                steps << current;
            current.clear();
            continue;
        }
        if (!current.isEmpty())
            current += QLatin1Char(' ');
        current += t;
        if (endsSentence(t)) {
            steps << current;
            current.clear();
        }
    }
    // The last step may lack both a sentence's end and an empty line after it.
    if (!current.isEmpty())
        steps << current;
    return steps;
}

} // namespace cko::convert
