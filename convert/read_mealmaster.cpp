// Meal-Master text: recipes framed by a header line holding "Meal-Master"
// and an end line ("MMMMM" or a row of dashes), three header fields, then
// ingredients in fixed columns (quantity 1-7, unit 9-10, text from 12; two
// such columns side by side in the two-column layout), then directions.
#include "readers.h"
#include "text_lines.h"

#include <QHash>

#include <utility>

namespace cko::convert {
namespace {

using detail::isBlank;
using detail::joinNonEmpty;

enum class Framing { Mmmmm, Dashes };

// Reads past the end as a blank, so a line whose trailing blanks were stripped still fits the
// fixed columns.
QChar at(QStringView s, qsizetype i)
{
    return i < s.size() ? s[i] : QChar(u' ');
}

// The lead alone is not enough, since section headings and end lines start the same way; the name
// must follow somewhere on the line, in either case. `*framing` is written only when the result is
// true.
bool isHeader(QStringView line, Framing* framing)
{
    const bool m = line.startsWith(u"MMMMM");
    if (!m && !line.startsWith(u"-----"))
        return false;
    if (!line.contains(u"Meal-Master", Qt::CaseInsensitive))
        return false;
    if (framing)
        *framing = m ? Framing::Mmmmm : Framing::Dashes;
    return true;
}

bool onlyDashes(QStringView t)
{
    for (QChar c : t)
        if (c != u'-' && c != u' ')
            return false;
    return true;
}

bool isEnd(QStringView line, Framing framing)
{
    const QStringView t = line.trimmed();
    // The end line stands at the start of its line; "MMMMM" further in is
    // the text of an ingredient or a direction.
    if (framing == Framing::Mmmmm)
        return t == u"MMMMM" && line.startsWith(u"MMMMM");
    return t.size() >= 5 && t.startsWith(u"-----") && onlyDashes(t);
}

// A section heading ("MMMMM-----SAUCE-----", "-----SAUCE-----"): its text,
// or nothing. A row of dashes alone gives an empty text.
std::optional<QString> heading(QStringView line)
{
    QStringView t = line.trimmed();
    // Only the five letters go; the dashes stay for the trimming below. "MMMMM-----SAUCE-----"
    // becomes "-----SAUCE-----", then a = 5 and b = 10 leave "SAUCE".
    if (t.startsWith(u"MMMMM-"))
        t = t.sliced(5);
    else if (!t.startsWith(u"-----"))
        return std::nullopt;
    qsizetype a = 0, b = t.size();
    while (a < b && (t[a] == u'-' || t[a] == u' '))
        ++a;
    while (b > a && (t[b - 1] == u'-' || t[b - 1] == u' '))
        --b;
    return t.sliced(a, b - a).toString();
}

bool isQuantityChar(QChar c)
{
    return c == u' ' || (c >= u'0' && c <= u'9') || c == u'/' || c == u'.' || c == u'-' || c == u',';
}

// `u` must hold two characters, as both are read unchecked. Two blanks pass, meaning no unit, but
// a code has to start in the first column: "c " passes and " c" does not. Case counts, because "t"
// and "T" are separate codes.
bool isUnit(QStringView u)
{
    static constexpr QStringView units[] = {
        u"x", u"sm", u"md", u"lg", u"cn", u"pk", u"pn", u"dr", u"ds", u"ct", u"bn", u"sl", u"ea",
        u"t", u"ts", u"T", u"tb", u"fl", u"c", u"pt", u"qt", u"ga", u"oz", u"lb", u"ml", u"cb",
        u"cl", u"dl", u"l", u"dg", u"cg", u"mg", u"g", u"kg"};
    if (u[0] == u' ')
        return u[1] == u' ';
    const QStringView t = u.trimmed();
    for (QStringView k : units)
        if (t == k)
            return true;
    return false;
}

// The three parts are views into the input line, so an Ingredient must not outlive that text;
// joined() makes the copy that is kept.
struct Ingredient {
    QStringView quantity, unit, text;
    bool continuation() const { return quantity.isEmpty() && unit.isEmpty() && text.startsWith(u'-'); }
    QString joined() const
    {
        return joinNonEmpty({quantity, unit, text});
    }
};

// One ingredient in the column layout, or nothing when the text is not one.
std::optional<Ingredient> ingredientAt(QStringView s)
{
    bool digit = false;
    for (int i = 0; i < 7; ++i) {
        const QChar c = at(s, i);
        if (!isQuantityChar(c))
            return std::nullopt;
        digit = digit || c.isDigit();
    }
    if (at(s, 7) != u' ')
        return std::nullopt;
    Ingredient ing;
    ing.quantity = s.first(std::min<qsizetype>(7, s.size())).trimmed();
    if (!ing.quantity.isEmpty() && !digit)
        return std::nullopt;
    const char16_t unit[2] = {at(s, 8).unicode(), at(s, 9).unicode()};
    if (at(s, 10) != u' ' || !isUnit(QStringView(unit, 2))) {
        // A hand-typed unit that is not one of the codes ("pkg"): with a
        // quantity in its columns the line is still an ingredient.
        if (ing.quantity.isEmpty() || isBlank(s.sliced(8)))
            return std::nullopt;
        ing.text = s.sliced(8).trimmed();
        return ing;
    }
    ing.unit = s.size() > 8 ? s.sliced(8, std::min<qsizetype>(2, s.size() - 8)).trimmed() : QStringView();
    ing.text = s.size() > 11 ? s.sliced(11).trimmed() : QStringView();
    // A number alone ("1.", "12.", "6-8.") is a direction, a step's number
    // or the end of a sentence, as other readers of the format take it.
    if (ing.unit.isEmpty() && ing.text.isEmpty())
        return std::nullopt;
    return ing;
}

// Where the right column of a two-column row starts (column 42 as written,
// a few columns either way as hand-edited files have it), or -1.
qsizetype rightColumn(QStringView line)
{
    // Offsets are 0-based, so 41 is column 42. They are tried from the written position outwards,
    // and the first that fits wins. Both halves must parse as ingredients (or the left be blank),
    // which keeps a long single-column line from being cut in two.
    static const int starts[] = {41, 40, 42, 39, 43, 38, 44, 37, 45};
    if (line.size() <= 41)
        return -1;
    for (int p : starts) {
        // The character before the split must be blank, or a word running across it would be torn
        // apart.
        if (p >= line.size() || line[p - 1] != u' ')
            continue;
        const QStringView right = line.sliced(p);
        if (isBlank(right) || !ingredientAt(right))
            continue;
        // The left column may be empty, when the right one goes on alone.
        if (isBlank(line.first(p)) || ingredientAt(line.first(p)))
            return p;
    }
    return -1;
}

void splitCategories(QStringView text, Framing framing, SourceRecipe& recipe)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return;
    if (t.contains(u','))
        recipe.addCategories(t, u',');
    else if (framing == Framing::Dashes)
        recipe.addCategories(t, u' '); // the older layout separates categories by single blanks
    else
        recipe.addCategory(t.toString());
}

class RecipeBuilder {
public:
    RecipeBuilder(const QString& file, int line, Framing framing) : framing_(framing)
    {
        recipe_.place = {file, line};
    }
    Framing framing() const { return framing_; }
    const SourceRecipe& recipe() const { return recipe_; }

    void line(QStringView line)
    {
        if (inHeader_ && headerField(line))
            return;
        if (isBlank(line)) {
            if (inDirections_)
                flushParagraph();
            return;
        }
        inHeader_ = false;
        if (const auto h = heading(line)) {
            endSection();
            lastLeft_ = -1;
            if (h->isEmpty())
                return;
            QString text = *h;
            if (!text.endsWith(u':'))
                text += u':';
            if (inDirections_) {
                flushParagraph();
                recipe_.addDirection(std::move(text));
            } else {
                recipe_.addIngredient(std::move(text));
            }
            return;
        }
        if (!inDirections_ && ingredientLine(line))
            return;
        if (!inDirections_)
            endSection();
        inDirections_ = true;
        paragraph_.add(line);
    }

    SourceRecipe finish()
    {
        endSection();
        flushParagraph();
        respellUnits();
        return std::move(recipe_);
    }

private:
    bool headerField(QStringView line)
    {
        const QStringView t = line.trimmed();
        if (t.isEmpty())
            return true;
        // A header has one title, one categories line and one yield: a
        // second one is the recipe's text (a direction "Title: ..." of a
        // recipe without ingredients).
        if (t.startsWith(u"Title:")) {
            if (std::exchange(seenTitle_, true))
                return false;
            recipe_.title = t.sliced(6).trimmed().toString();
            return true;
        }
        if (t.startsWith(u"Categories:")) {
            if (std::exchange(seenCategories_, true))
                return false;
            splitCategories(t.sliced(11), framing_, recipe_);
            return true;
        }
        for (const char16_t* label : {u"Yield:", u"Servings:"}) {
            const QStringView l(label);
            if (t.startsWith(l)) {
                if (std::exchange(seenYield_, true))
                    return false;
                recipe_.yield = t.sliced(l.size()).trimmed().toString();
                return true;
            }
        }
        // Any other "Word: value" line before the first ingredient, as the
        // programs that write this format add them ("Source:", "Recipe by:").
        const qsizetype colon = t.indexOf(u':');
        if (colon <= 0 || colon > 30 || !t[0].isLetter())
            return false;
        const QStringView label = t.first(colon).trimmed();
        int words = 1;
        for (QChar c : label) {
            if (c == u' ')
                ++words;
            else if (!c.isLetter() && c != u'.' && c != u'\'' && c != u'-' && c != u'/' && c != u'&')
                return false;
        }
        if (words > 4)
            return false;
        const QStringView value = t.sliced(colon + 1).trimmed();
        if (value.isEmpty())
            return true;
        const QString lower = label.toString().toLower();
        if (lower.contains(u"time")) {
            if (const auto minutes = detail::parseTimeText(value)) {
                if (lower.contains(u"prep"))
                    recipe_.prepMinutes = *minutes;
                else if (lower.contains(u"cook") || lower.contains(u"bak"))
                    recipe_.cookMinutes = *minutes;
                else
                    recipe_.totalMinutes = *minutes;
                return true;
            }
        }
        if (lower == u"tags" || lower == u"keywords") {
            splitCategories(value, Framing::Mmmmm, recipe_);
            return true;
        }
        if (recipe_.extra.size() < kKeptLines)
            recipe_.extra.append({label.toString(), value.left(kKeptText).toString()});
        return true;
    }

    // The end of a section of the ingredient list: the right column of its
    // two-column rows follows the left one. A right column that opens with
    // a continuation goes on with the left column's last ingredient.
    void endSection()
    {
        qsizetype last = lastLeft_;
        for (const Ingredient& ing : right_)
            add(ing, last);
        right_.clear();
        rightCounted_ = false;
        lastLeft_ = last;
    }

    // A "Units: tb Tbsp, ts tsp" note among the labelled paragraphs at the
    // end (this converter writes one): the codes of the unit column back to
    // the spellings they stood for. The note stays, for the fitting to drop.
    void respellUnits()
    {
        QHash<QString, QString> spelling;
        for (qsizetype k = recipe_.directions.size() - 1; k >= 0; --k) {
            const QStringView p = QStringView(recipe_.directions[k]).trimmed();
            const qsizetype colon = p.indexOf(u':');
            if (colon <= 0 || colon > 20 || !p[0].isLetter())
                break;
            if (!p.startsWith(u"Units: "))
                continue;
            for (QStringView pair : p.sliced(7).split(u','))
                if (const QStringView t = pair.trimmed(); t.indexOf(u' ') > 0)
                    spelling.insert(t.first(t.indexOf(u' ')).toString(), t.sliced(t.indexOf(u' ') + 1).toString());
            break;
        }
        if (spelling.isEmpty())
            return;
        for (const Coded& c : coded_) {
            const auto it = spelling.constFind(c.unit);
            QString& line = recipe_.ingredients[c.index];
            if (it != spelling.cend() && QStringView(line).sliced(c.unitAt).startsWith(c.unit))
                line.replace(c.unitAt, c.unit.size(), *it);
        }
    }

    // `last`: the kept line the next continuation joins; kCounted when the
    // line before was only counted (its continuations go with it).
    static constexpr qsizetype kCounted = -2;
    void add(const Ingredient& ing, qsizetype& last)
    {
        if (ing.continuation() && last == kCounted)
            return;
        if (ing.continuation() && last >= 0) {
            QString& prev = recipe_.ingredients[last];
            const QStringView more = ing.text.sliced(1).trimmed();
            if (!more.isEmpty()) {
                if (!prev.isEmpty())
                    prev += u' ';
                prev += more;
            }
            return;
        }
        last = recipe_.addIngredient(ing.joined()) ? recipe_.ingredients.size() - 1 : kCounted;
        if (last >= 0 && !ing.unit.isEmpty())
            coded_.push_back({last, ing.quantity.size() + 1, ing.unit.toString()});
    }

    bool ingredientLine(QStringView line)
    {
        const qsizetype p = rightColumn(line);
        if (p > 0) {
            if (!isBlank(line.first(p)))
                add(*ingredientAt(line.first(p)), lastLeft_);
            const Ingredient ing = *ingredientAt(line.sliced(p));
            // The right column waits for the end of its section; what can
            // never reach the record is only counted.
            if (!ing.continuation() && right_.size() >= kKeptLines) {
                ++recipe_.ingredientsNotKept;
                rightCounted_ = true;
            } else if (!ing.continuation() || !rightCounted_) {
                rightCounted_ = false;
                right_.push_back(ing);
            }
            return true;
        }
        const auto ing = ingredientAt(line);
        if (!ing)
            return false;
        add(*ing, lastLeft_);
        return true;
    }

    void flushParagraph() { paragraph_.flushInto(recipe_); }

    SourceRecipe recipe_;
    Framing framing_;
    bool inHeader_ = true;
    bool seenTitle_ = false, seenCategories_ = false, seenYield_ = false;
    bool inDirections_ = false;
    qsizetype lastLeft_ = -1;
    // The ingredients whose unit came from the unit column, and where.
    struct Coded {
        qsizetype index;
        qsizetype unitAt;
        QString unit;
    };
    std::vector<Coded> coded_;
    std::vector<Ingredient> right_; // the right column of the section so far
    bool rightCounted_ = false;     // its last ingredient was only counted
    detail::ParagraphBuilder paragraph_;
};

} // namespace

MealMasterLine mealMasterLineKind(QStringView line)
{
    if (heading(line))
        return MealMasterLine::Heading;
    return rightColumn(line) > 0 || ingredientAt(line) ? MealMasterLine::Ingredient : MealMasterLine::Other;
}

ReadResult readMealMaster(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    ReadResult result;
    detail::LineCursor lines(text);
    // Engaged exactly while the loop is between a header and its end line.
    std::optional<RecipeBuilder> current;
    auto unterminated = [&](const RecipeBuilder& b) {
        result.problems.push_back({b.recipe().place, b.recipe().title,
                                   b.framing() == Framing::Mmmmm
                                       ? QStringLiteral("the recipe has no end line (\"MMMMM\"); skipped")
                                       : QStringLiteral("the recipe has no end line (\"-----\"); skipped")});
    };
    while (!lines.atEnd()) {
        const QStringView line = lines.next();
        Framing framing;
        // Tested before anything else, since inside a recipe the line would otherwise pass as a
        // section heading. A header met there means the open recipe never ended: it is reported
        // and replaced, not merged.
        if (isHeader(line, &framing)) {
            if (current)
                unterminated(*current);
            current.emplace(fileName, lines.lineNumber(), framing);
            continue;
        }
        if (!current)
            continue; // text before or between recipes
        // Must come before line(), where a closing row of dashes would be swallowed as an empty
        // heading.
        if (isEnd(line, current->framing())) {
            // Room is checked when a recipe is complete. With a limit of 2, the third finished
            // recipe is dropped, roomFor() records the problem at its header line, and reading
            // stops.
            if (!result.roomFor(current->recipe().place, maxRecipes))
                return result;
            result.recipes.push_back(current->finish());
            current.reset();
            continue;
        }
        current->line(line);
    }
    if (current)
        unterminated(*current);
    return result;
}

} // namespace cko::convert
