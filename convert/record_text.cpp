#include "record_text.h"

namespace cko::convert {
namespace {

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
    return !line.trimmed().isEmpty();
}

QList<QByteArray> layIngredient(const QByteArray& whole, int width, int maxLines, qsizetype* laidTo)
{
    QList<QByteArray> out;
    const QByteArray indent(kContinuationIndent, ' ');
    qsizetype pos = 0;
    const qsizetype n = whole.size();
    int room = width;
    while (n - pos > room && out.size() < maxLines) {
        qsizetype end = pos + room; // the line's end when no blank breaks it
        qsizetype next = end;
        for (qsizetype i = pos + room; i > pos; --i)
            if (whole[i] == ' ') {
                end = i;
                while (end > pos && whole[end - 1] == ' ')
                    --end;
                next = i;
                break;
            }
        if (end == pos) // only blanks before the break
            end = next = pos + room;
        out << (out.isEmpty() ? QByteArray() : indent) + whole.sliced(pos, end - pos);
        pos = next;
        while (pos < n && whole[pos] == ' ')
            ++pos;
        room = width - kContinuationIndent;
    }
    if (out.size() < maxLines && (out.isEmpty() || pos < n)) {
        out << (out.isEmpty() ? QByteArray() : indent) + whole.sliced(pos);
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
        if (isContinuation(line) && !out.isEmpty() && !out.last().trimmed().isEmpty()) {
            out.last() += QLatin1Char(' ') + line.trimmed();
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
    if (!current.isEmpty())
        steps << current;
    return steps;
}

} // namespace cko::convert
