// RezKonv, the German recipe text in the manner of Meal-Master: a recipe
// starts at "========== REZKONV-Rezept ...", has the labelled lines
// "Titel:", "Kategorien:" and "Menge:", then the ingredients in columns
// (amount 1-7, unit 9-18, text from 20; "=====Name=====" a section, a text
// that starts with "-" continuing the line above), the source under
// "=====QUELLE=====", the directions, and ends at a line of "=====".
#include "readers.h"
#include "text_lines.h"

namespace cko::convert {
namespace {

bool isStart(QStringView line)
{
    return line.startsWith(u"=====") && line.contains(u"REZKONV", Qt::CaseInsensitive);
}

bool isEnd(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() < 5)
        return false;
    for (QChar c : t)
        if (c != u'=')
            return false;
    return true;
}

// "===== Dry Ingredients =====" → "Dry Ingredients"; nothing for other lines.
std::optional<QString> heading(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u"=====") || !t.endsWith(u"=====") || isEnd(t))
        return std::nullopt;
    return detail::betweenMarks(t, u'=');
}

bool isSourceHeading(const QString& name)
{
    const QString n = name.toUpper();
    return n == u"QUELLE" || (n.startsWith(u"ERFASST") && n.endsWith(u"VON"));
}

std::optional<QString> label(QStringView line, QStringView name)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(name, Qt::CaseInsensitive) || t.size() <= name.size() || t[name.size()] != u':')
        return std::nullopt;
    return t.sliced(name.size() + 1).trimmed().toString();
}

// After a blank line, whether the line still belongs to the ingredients:
// it starts (after at most two blanks) with a digit, a blank or "=".
bool stillIngredients(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 2 && line[i] == u' ')
        ++i;
    if (i >= line.size())
        return true;
    const QChar c = line[i];
    return c.isDigit() || c == u' ' || c == u'=';
}

QString column(QStringView line, qsizetype from, qsizetype to)
{
    if (from >= line.size())
        return QString();
    return line.sliced(from, std::min(to, line.size()) - from).trimmed().toString();
}

} // namespace

ReadResult readRezKonv(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    const QStringList lines = detail::splitLines(text);
    qsizetype i = 0;
    const qsizetype n = lines.size();
    while (i < n) {
        if (!isStart(lines[i])) {
            ++i;
            continue;
        }
        const int startLine = int(i) + 1;
        if (!result.roomFor({fileName, startLine}, maxRecipes))
            break;
        SourceRecipe r;
        r.place = {fileName, startLine};
        ++i;
        // The labelled lines, up to the first ingredient.
        QStringList extra;
        for (; i < n; ++i) {
            const QString& line = lines[i];
            if (detail::isBlank(line))
                continue;
            if (const auto title = label(line, u"Titel")) {
                r.title = title->simplified();
            } else if (const auto categories = label(line, u"Kategorien")) {
                for (const QString& c : categories->split(u','))
                    if (!c.trimmed().isEmpty())
                        r.categories << c.trimmed();
            } else if (const auto yield = label(line, u"Menge")) {
                r.yield = yield->simplified();
            } else {
                const QString t = line.trimmed();
                const qsizetype colon = t.indexOf(u':');
                if (colon > 0 && colon < 24 && !t.left(colon).contains(u' ') && !t.front().isDigit()) {
                    extra << t.simplified();
                    continue;
                }
                break;
            }
        }
        // The ingredients.
        bool afterBlank = false, inSource = false;
        for (; i < n; ++i) {
            const QString& line = lines[i];
            if (isEnd(line) || isStart(line))
                break;
            if (detail::isBlank(line)) {
                afterBlank = true;
                continue;
            }
            if (const auto h = heading(line)) {
                if (isSourceHeading(*h)) {
                    inSource = true;
                    ++i;
                    break;
                }
                if (!h->isEmpty())
                    r.addIngredient(*h + u':');
                afterBlank = false;
                continue;
            }
            if (afterBlank && !stillIngredients(line))
                break;
            afterBlank = false;
            // The unit's column is not as wide in every version; the line
            // is kept as written, its columns' blanks made one.
            const QString amount = column(line, 0, 7), rest = column(line, 7, line.size());
            if (amount.isEmpty() && rest.startsWith(u'-') && !r.ingredients.isEmpty() && !r.ingredients.last().endsWith(u':')) {
                r.ingredients.last() += u' ' + rest.mid(1).simplified();
                continue;
            }
            r.addIngredient((amount + u' ' + rest).simplified());
        }
        // The source: the lines under its heading, to a blank line.
        QStringList source;
        if (inSource) {
            for (; i < n && !detail::isBlank(lines[i]) && !isEnd(lines[i]); ++i) {
                QString s = lines[i].trimmed();
                if (s.startsWith(QLatin1String("--")))
                    s = s.mid(2).trimmed();
                if (!s.isEmpty())
                    source << s;
            }
        }
        // The directions, paragraph by paragraph, to the end line.
        QString paragraph;
        for (; i < n && !isEnd(lines[i]) && !isStart(lines[i]); ++i) {
            const QString t = lines[i].simplified();
            if (t.isEmpty()) {
                if (!paragraph.isEmpty())
                    r.addDirection(paragraph);
                paragraph.clear();
                continue;
            }
            paragraph += paragraph.isEmpty() ? t : u' ' + t;
        }
        if (!paragraph.isEmpty())
            r.addDirection(paragraph);
        for (const QString& e : extra)
            r.addDirection(e);
        if (!source.isEmpty())
            r.addDirection(QStringLiteral("Quelle: ") + source.join(u' '));
        if (i < n && isEnd(lines[i]))
            ++i;
        result.recipes.push_back(std::move(r));
    }
    return result;
}

} // namespace cko::convert
