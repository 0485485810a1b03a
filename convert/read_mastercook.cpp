// MasterCook text export: each recipe starts with the line
// "*  Exported from  MasterCook  *", then the title, labelled lines
// ("Recipe By", "Serving Size", "Preparation Time", "Categories"), the
// ingredient table under its dashed rule (amount 1-8, measure 11-22,
// ingredient from 25), the directions after a blank line, and after the
// "- - - -" rule nutrition lines and "NOTES :".
#include "readers.h"
#include "text_lines.h"

#include <QRegularExpression>

namespace cko::convert {
namespace {

using detail::isBlank;
using detail::joinNonEmpty;

// simplified() turns each run of blanks into one, so the line matches however its words are
// spaced. The leading "*" keeps a sentence that merely mentions the export from opening a recipe.
bool isStart(QStringView line)
{
    const QString s = line.toString().simplified();
    return s.contains(u"Exported from MasterCook", Qt::CaseInsensitive) && s.startsWith(u'*');
}

// "--------  ------------  --------------------------------"
bool isTableRule(QStringView line)
{
    const QStringView t = line.trimmed();
    // The two blanks demand a gap between columns, so a lone row of dashes does not count. Ruling
    // out "- -" keeps the spaced end rule apart from this one.
    return t.startsWith(u"--------") && t.contains(u"  ") && !t.contains(u"- -");
}

// "- - - - - - - - - - - - - - - - - - -"
bool isEndRule(QStringView line)
{
    const QStringView t = line.trimmed();
    // Nine characters are five dashes with single blanks between them, "- - - - -"; anything
    // shorter stays text.
    if (t.size() < 9 || !t.startsWith(u"- - -"))
        return false;
    for (QChar c : t)
        if (c != u'-' && c != u' ')
            return false;
    return true;
}

// The value after "Label :" when the line starts with the label.
std::optional<QStringView> labelled(QStringView line, QStringView label)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(label, Qt::CaseInsensitive))
        return std::nullopt;
    // Blanks may stand between label and colon, as in "Categories    : Soup". The value comes back
    // untrimmed and is a view into the line, so callers copy what they keep.
    QStringView rest = t.sliced(label.size()).trimmed();
    if (!rest.startsWith(u':'))
        return std::nullopt;
    return rest.sliced(1);
}

// "0:30" or "1:15" as minutes; "0:00" means no time given.
std::optional<int> hoursMinutes(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = t.first(colon).toInt(&okH);
    qsizetype e = colon + 1;
    // The minutes end at the first non-digit, so "0:30 min" still gives 30. With no digits after
    // the colon toInt fails, and no time is returned.
    while (e < t.size() && t[e].isDigit())
        ++e;
    const int m = t.sliced(colon + 1, e - colon - 1).toInt(&okM);
    if (!okH || !okM || h < 0 || m < 0 || h > 100000 || h * 60 + m == 0)
        return std::nullopt;
    return h * 60 + m;
}

// Splits at runs of two or more blanks, so a single blank stays inside a name: "Main Dish
// Soups" gives "Main Dish" and "Soups".
QStringList columns(QStringView text)
{
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    QStringList out;
    for (const QString& part : text.toString().split(gap, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QString ingredient(QStringView line)
{
    QStringView amount, measure, text;
    // The columns are trusted only if the line goes past 24 characters and the two before the text
    // are blank. The length also keeps the slices below in range. Any other line is kept whole as
    // text, so nothing typed out of column is cut apart.
    if (line.size() > 24 && line.first(24).endsWith(u"  ")) {
        amount = line.first(std::min<qsizetype>(10, line.size())).trimmed();
        measure = line.sliced(10, 14).trimmed();
        text = line.sliced(24).trimmed();
    } else {
        text = line.trimmed();
    }
    return joinNonEmpty({amount, measure, text});
}

// A recipe moves through these in order, except that Notes falls back to After at a blank line.
enum class Stage { Title, Header, Ingredients, Directions, After, Notes };

// Collects one recipe. line() hands each line to the current stage, and finish() comes last, once,
// because it moves the record out.
struct Builder {
    SourceRecipe r;
    Stage stage = Stage::Title;
    bool sawRule = false;
    detail::ParagraphBuilder paragraph;

    void flush() { paragraph.flushInto(r); }

    void line(QStringView line)
    {
        switch (stage) {
        case Stage::Title:
            // A recipe of no name goes straight to its labelled lines.
            if (labelled(line, u"Recipe By") || labelled(line, u"Serving Size")) {
                stage = Stage::Header;
                // This line already holds data, so it is read as a header line at once; otherwise
                // its serving size would be lost.
                header(line);
            } else if (!isBlank(line)) {
                r.title = line.trimmed().toString();
                stage = Stage::Header;
            }
            return;
        case Stage::Header:
            header(line);
            return;
        case Stage::Ingredients:
            // The first blank line ends the table, even one directly under the rule.
            if (isBlank(line))
                stage = Stage::Directions;
            else
                r.addIngredient(ingredient(line));
            return;
        case Stage::Directions:
            if (isEndRule(line)) {
                // The open paragraph is stored here, since later stages add nothing to it.
                flush();
                stage = Stage::After;
            } else if (isBlank(line)) {
                flush();
            } else {
                paragraph.add(line);
            }
            return;
        case Stage::After:
            if (const auto notes = labelled(line, u"NOTES")) {
                // This assigns, so a second "NOTES" block replaces the first.
                r.comment = notes->trimmed().toString();
                stage = Stage::Notes;
            }
            return;
        case Stage::Notes:
            if (isBlank(line)) {
                stage = Stage::After;
            } else {
                // The note may start on the line below its label; the check avoids a leading blank
                // then.
                if (!r.comment.isEmpty())
                    r.comment += u' ';
                r.comment += line.trimmed();
            }
            return;
        }
    }

    // Lines with no known label, "Recipe By" among them, are passed over. The dashed rule is the
    // one way on to the ingredients.
    void header(QStringView line)
    {
        if (isTableRule(line)) {
            sawRule = true;
            stage = Stage::Ingredients;
            return;
        }
        if (const auto size = labelled(line, u"Serving Size")) {
            QStringView v = *size;
            // Both labels can share a line: "Serving Size  : 4    Preparation Time :0:30" gives 30
            // minutes, and the cut at the second label leaves "4" as the yield.
            const qsizetype prep = v.indexOf(u"Preparation Time", 0, Qt::CaseInsensitive);
            if (prep >= 0) {
                if (const auto t = labelled(v.sliced(prep), u"Preparation Time"))
                    r.prepMinutes = hoursMinutes(*t);
                v = v.first(prep);
            }
            const QStringView serves = v.trimmed();
            // A size of "0" counts as not given and leaves the yield unset.
            if (!serves.isEmpty() && serves != u"0")
                r.yield = serves.toString();
            return;
        }
        if (const auto t = labelled(line, u"Preparation Time")) {
            r.prepMinutes = hoursMinutes(*t);
            return;
        }
        if (const auto t = labelled(line, u"Start to Finish Time")) {
            r.totalMinutes = hoursMinutes(*t);
            return;
        }
        if (const auto cats = labelled(line, u"Categories")) {
            for (QString& c : columns(*cats))
                r.addCategory(std::move(c));
            inCategories = true;
            return;
        }
        // Further categories stand on their own lines under the first.
        if (inCategories && !isBlank(line) && line.startsWith(u"  ") && !line.contains(u':')) {
            for (QString& c : columns(line))
                r.addCategory(std::move(c));
            return;
        }
        if (!isBlank(line) && line.trimmed().startsWith(u"Amount", Qt::CaseInsensitive))
            return;
        // Any line that gets this far, a blank one included, closes the category list, so indented
        // text after it is not taken for a category.
        inCategories = false;
    }
    bool inCategories = false;

    SourceRecipe finish()
    {
        // A recipe without an end rule still has its last paragraph open here.
        flush();
        return std::move(r);
    }
};

} // namespace

// The format has no end line, so a recipe is closed by the next start line or by the end of the
// text; done() runs at both. Text before the first start line is ignored.
ReadResult readMasterCook(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    detail::LineCursor lines(text);
    std::optional<Builder> current;
    bool full = false;
    auto done = [&] {
        if (!current)
            return;
        // Without the dashed rule the builder never left its header stage, so there are no
        // ingredients or directions to keep, and the recipe is reported instead.
        if (current->sawRule) {
            full = !result.roomFor(current->r.place, maxRecipes);
            if (!full)
                result.recipes.push_back(current->finish());
        } else {
            result.problems.push_back({current->r.place, current->r.title,
                                       QStringLiteral("the recipe has no ingredient table (its \"--------\" rule); skipped")});
        }
        current.reset();
    };
    while (!lines.atEnd()) {
        const QStringView line = lines.next();
        if (isStart(line)) {
            done();
            // Once a recipe has found no room, reading stops and the result holds those gathered
            // so far.
            if (full)
                return result;
            current.emplace();
            current->r.place = {fileName, lines.lineNumber()};
            continue;
        }
        if (current)
            current->line(line);
    }
    done();
    return result;
}

} // namespace cko::convert
