// The JSON of recipe programs that keep their own keys rather than
// schema.org's: Paprika (one recipe per gzipped member), Mealie and Tandoor
// exports. Each file holds one recipe object (or a list of them).
#include "readers.h"
#include "text_lines.h"
#include "xml_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cko::convert {
namespace {

// Gives the text of a string or number value. A whole number loses its fraction, so 4.0 becomes
// "4", and others keep up to eight significant digits, so 2.5 becomes "2.5". Everything else
// (missing key, null, bool, list, object) gives an empty string, so the mappers below can ask for
// a key without testing for it first.
QString str(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 8);
    }
    return QString();
}

// Makes a title into a heading line with one colon at its end: "Sauce" and "Sauce:" both give
// "Sauce:". An empty name would give a lone ":", so the callers with an optional title test it
// first.
QString headingLine(const QString& name)
{
    const QString s = name.simplified();
    return s.endsWith(u':') ? s : s + u':';
}

// One ingredient per line of the text. Blank lines are dropped, and only the ends of a line are
// trimmed, so blanks inside it stay.
void addLines(SourceRecipe& r, const QString& text)
{
    for (const QString& l : detail::splitLines(text))
        if (!l.trimmed().isEmpty())
            r.addIngredient(l.trimmed());
}



// Blanks are tidied before the duplicate test, so " Main  dish" and "Main dish" count as one. The
// comparison is case-sensitive: "Soup" and "soup" are both kept.
void addCategory(SourceRecipe& r, const QString& c)
{
    const QString s = c.simplified();
    if (!s.isEmpty() && !r.categories.contains(s))
        r.categories << s;
}

// The line of the JSON text where the n-th object starts; 1 for one object.
int lineOf(const QString& text, qsizetype offset)
{
    // The offset is capped because first() must not be asked for more characters than the text
    // has. The line is one more than the breaks before it: after two breaks it is 3.
    return int(QStringView(text).first(std::min(offset, text.size())).count(u'\n')) + 1;
}

SourceRecipe paprika(const QJsonObject& o)
{
    SourceRecipe r;
    // The name as written, blanks inside and all.
    r.title = str(o.value(u"name")).trimmed();
    for (const QJsonValue c : o.value(u"categories").toArray())
        addCategory(r, str(c));
    r.yield = str(o.value(u"servings")).simplified();
    r.prepMinutes = detail::minutesFromText(str(o.value(u"prep_time")));
    r.cookMinutes = detail::minutesFromText(str(o.value(u"cook_time")));
    r.totalMinutes = detail::minutesFromText(str(o.value(u"total_time")));
    r.comment = str(o.value(u"description")).simplified();
    addLines(r, str(o.value(u"ingredients")));
    // The notes have no field of their own here: they go through the same call as the directions,
    // after them, so this order is the order in the recipe.
    detail::addParagraphs(r, str(o.value(u"directions")));
    detail::addParagraphs(r, str(o.value(u"notes")));
    r.addNote(QStringLiteral("Source"), str(o.value(u"source")));
    r.addNote(QStringLiteral("Link"), str(o.value(u"source_url")));
    return r;
}

// Reads both spellings of the keys, with underscores and in camel case. The underscore key wins by
// being present, whatever its value: with "recipe_yield" null, "recipeYield" is not looked at.
SourceRecipe mealie(const QJsonObject& o)
{
    SourceRecipe r;
    r.title = str(o.value(u"name")).simplified();
    // All three lists are merged, with addCategory dropping repeats. An entry may be a plain
    // string or an object with a "name"; a key that is missing or not a list adds nothing.
    for (const char* key : {"recipe_category", "recipeCategory", "tags"})
        for (const QJsonValue c : o.value(QLatin1String(key)).toArray())
            addCategory(r, c.isObject() ? str(c.toObject().value(u"name")) : str(c));
    r.yield = str(o.contains(u"recipe_yield") ? o.value(u"recipe_yield") : o.value(u"recipeYield")).simplified();
    r.totalMinutes = detail::minutesFromText(str(o.contains(u"total_time") ? o.value(u"total_time") : o.value(u"totalTime")));
    r.prepMinutes = detail::minutesFromText(str(o.contains(u"prep_time") ? o.value(u"prep_time") : o.value(u"prepTime")));
    r.cookMinutes = detail::minutesFromText(str(o.contains(u"perform_time") ? o.value(u"perform_time") : o.value(u"performTime")));
    r.comment = str(o.value(u"description")).simplified();
    const QJsonArray ingredients =
        (o.contains(u"recipe_ingredient") ? o.value(u"recipe_ingredient") : o.value(u"recipeIngredient")).toArray();
    // An entry is either a plain string or an object. In an object a title opens a group, so its
    // heading goes in before the entry's own line.
    for (const QJsonValue v : ingredients) {
        if (v.isString()) {
            r.addIngredient(v.toString().simplified());
            continue;
        }
        const QJsonObject i = v.toObject();
        const QString title = str(i.value(u"title"));
        if (!title.trimmed().isEmpty())
            r.addIngredient(headingLine(title));
        // The first of these that isn't blank is the line: the original text, then the note, then
        // the display text.
        QString line = str(i.value(u"original_text")).simplified();
        if (line.isEmpty())
            line = str(i.value(u"note")).simplified();
        if (line.isEmpty())
            line = str(i.value(u"display")).simplified();
        r.addIngredient(line);
    }
    const QJsonArray steps =
        (o.contains(u"recipe_instructions") ? o.value(u"recipe_instructions") : o.value(u"recipeInstructions")).toArray();
    for (const QJsonValue v : steps) {
        // For a step that is a plain string toObject() gives an empty object, so no title is found
        // and the string itself is used as the text.
        const QJsonObject s = v.toObject();
        const QString title = str(s.value(u"title"));
        if (!title.trimmed().isEmpty())
            r.addDirection(headingLine(title));
        detail::addParagraphs(r, v.isString() ? v.toString() : str(s.value(u"text")));
    }
    for (const QJsonValue v : o.value(u"notes").toArray()) {
        const QJsonObject n = v.toObject();
        const QString title = str(n.value(u"title")).simplified();
        if (!title.isEmpty())
            r.addDirection(headingLine(title));
        detail::addParagraphs(r, str(n.value(u"text")));
    }
    r.addNote(QStringLiteral("Link"), str(o.contains(u"org_url") ? o.value(u"org_url") : o.value(u"orgURL")));
    return r;
}

SourceRecipe tandoor(const QJsonObject& o)
{
    SourceRecipe r;
    r.title = str(o.value(u"name")).simplified();
    for (const QJsonValue k : o.value(u"keywords").toArray())
        addCategory(r, k.isObject() ? str(k.toObject().value(u"name")) : str(k));
    // 4 with the text "pieces" gives "4 pieces", and without a text "4 servings". A missing count
    // or 0 leaves the yield empty, even when there is a text.
    const QString servings = str(o.value(u"servings"));
    const QString servingsText = str(o.value(u"servings_text")).simplified();
    if (!servings.isEmpty() && servings != u"0")
        r.yield = servings + u' ' + (servingsText.isEmpty() ? QStringLiteral("servings") : servingsText);
    // toInt() gives 0 for a missing key, so only a time above 0 is set and the others stay unset.
    // Working time is taken as preparation and waiting time as cooking.
    const int working = o.value(u"working_time").toInt(), waiting = o.value(u"waiting_time").toInt();
    if (working > 0)
        r.prepMinutes = working;
    if (waiting > 0)
        r.cookMinutes = waiting;
    r.comment = str(o.value(u"description")).simplified();
    QStringList directions;
    for (const QJsonValue sv : o.value(u"steps").toArray()) {
        const QJsonObject step = sv.toObject();
        const QString name = str(step.value(u"name")).simplified();
        for (const QJsonValue iv : step.value(u"ingredients").toArray()) {
            const QJsonObject i = iv.toObject();
            const QString food = str(i.value(u"food").toObject().value(u"name"));
            const QString note = str(i.value(u"note")).simplified();
            // A header entry is only a heading, from its note or else its food name; it must not
            // reach the code below, which would build an ingredient line from it.
            if (i.value(u"is_header").toBool()) {
                r.addIngredient(headingLine(note.isEmpty() ? food : note));
                continue;
            }
            // The original text is used whole when there is one. Otherwise the line is put
            // together: amount 2, unit "cups", food "flour" and note "sifted" give "2 cups flour,
            // sifted".
            QString line = str(i.value(u"original_text")).simplified();
            if (line.isEmpty()) {
                QStringList parts;
                const double amount = i.value(u"amount").toDouble();
                if (!i.value(u"no_amount").toBool() && amount != 0)
                    parts << str(i.value(u"amount"));
                const QString unit = str(i.value(u"unit").toObject().value(u"name")).simplified();
                if (!unit.isEmpty())
                    parts << unit;
                parts << food.simplified();
                line = parts.join(u' ').simplified();
                if (!note.isEmpty())
                    line += QStringLiteral(", ") + note;
            }
            r.addIngredient(line);
        }
        // The step's name heads only its directions; its ingredients have gone into the ingredient
        // list without it.
        if (!name.isEmpty())
            r.addDirection(headingLine(name));
        detail::addParagraphs(r, str(step.value(u"instruction")));
    }
    return r;
}

// The path shared by the three readers, which differ only in the `map` that turns one object into
// a recipe. Text that doesn't parse gives one problem and no recipes.
ReadResult readObjects(const QString& text, const QString& fileName, std::size_t maxRecipes,
                       SourceRecipe (*map)(const QJsonObject&))
{
    ReadResult result;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        result.problems.push_back({{fileName, lineOf(text, error.offset)}, QString(),
                                   QStringLiteral("not valid JSON (%1); not read").arg(error.errorString())});
        return result;
    }
    // A single object is put into a list of one, so that the loop handles both shapes of file.
    QJsonArray objects;
    if (doc.isObject())
        objects.append(doc.object());
    else
        objects = doc.array();
    for (const QJsonValue v : objects) {
        if (!v.isObject())
            continue;
        // Asked before the object is mapped, so one there is no room for is never converted, and
        // the rest of the list is left. Entries that are not objects are passed over before this
        // and take no room.
        if (!result.roomFor({fileName, 1}, maxRecipes))
            break;
        SourceRecipe r = map(v.toObject());
        r.place = {fileName, 1};
        result.recipes.push_back(std::move(r));
    }
    // Reached by valid JSON without objects, such as [] or [1, 2], so that such a file is reported
    // rather than passed over silently.
    if (result.recipes.empty() && result.problems.empty())
        result.problems.push_back({{fileName, 1}, QString(), QStringLiteral("no recipe object in it; not read")});
    return result;
}

} // namespace

// The text must already be unpacked JSON: it goes straight to the parser.
ReadResult readPaprika(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readObjects(text, fileName, maxRecipes, paprika);
}

ReadResult readMealie(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readObjects(text, fileName, maxRecipes, mealie);
}

ReadResult readTandoor(const QString& text, const QString& fileName, std::size_t maxRecipes)
{
    return readObjects(text, fileName, maxRecipes, tandoor);
}

} // namespace cko::convert
