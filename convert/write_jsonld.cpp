#include "writers.h"

#include "output_sink.h"

#include "data/field_text.h"
#include "record_text.h"
#include "text_lines.h"

namespace cko::convert {
namespace {

// Our own terms: full IRIs, which every JSON-LD reader may take as they
// stand, so the plain schema.org context stays what consumers look for.
constexpr const char* kOwnTerms = "https://cookorum.invalid/terms#";

// "PT1H30M" from "01:30"; empty when the text is not of the hh:mm shape.
QString isoDuration(std::string_view t)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The size is tested first, so the indexes after it stay in range. Only the shape counts:
    // 99:99 passes as well.
    if (t.size() != 5 || !digit(t[0]) || !digit(t[1]) || t[2] != ':' || !digit(t[3]) || !digit(t[4]))
        return {};
    const int hours = (t[0] - '0') * 10 + (t[1] - '0');
    const int minutes = (t[3] - '0') * 10 + (t[4] - '0');
    QString out = QStringLiteral("PT");
    if (hours)
        out += QString::number(hours) + QLatin1Char('H');
    // Zero minutes are left out unless the hours are zero too: 02:00 gives PT2H, 00:45 gives PT45M
    // and 00:00 gives PT0M, because PT alone is no duration.
    if (minutes || !hours)
        out += QString::number(minutes) + QLatin1Char('M');
    return out;
}

QString quoted(const QString& text)
{
    QString out;
    appendJsonString(out, text);
    return out;
}

// The name goes in unescaped. All values are filled in by one arg() call, so a %1 inside the value
// is not replaced.
QString member(const char* name, const QString& jsonValue, bool last = false)
{
    return QStringLiteral("    \"%1\": %2%3\n").arg(QLatin1String(name), jsonValue, last ? QString() : QStringLiteral(","));
}

// The indent is that of the member's own line: items stand two blanks deeper, the closing bracket
// level with it.
QString list(const QStringList& items, const char* indent)
{
    if (items.isEmpty())
        return QStringLiteral("[]");
    return QStringLiteral("[\n") + QLatin1String(indent) + QLatin1String("  ")
        + items.join(QStringLiteral(",\n") + QLatin1String(indent) + QLatin1String("  ")) + QLatin1Char('\n')
        + QLatin1String(indent) + QLatin1Char(']');
}

QString strings(const QStringList& texts, const char* indent)
{
    QStringList quotedTexts;
    for (const QString& t : texts)
        quotedTexts << quoted(t);
    return list(quotedTexts, indent);
}

// "PT20M" from "20 min", "1:30" and the like; empty when it is no time.
QString isoFromText(const QString& text)
{
    const std::optional<int> minutes = detail::parseTimeText(text);
    if (!minutes || *minutes <= 0)
        return {};
    const int h = *minutes / 60, m = *minutes % 60;
    return QStringLiteral("PT") + (h ? QString::number(h) + QLatin1Char('H') : QString())
        + (m ? QString::number(m) + QLatin1Char('M') : QString());
}

// The note's text when it still says what the field says, at more length.
QString longer(const DirectionParts& parts, QStringView label, const QString& field)
{
    const QString n = parts.note(label);
    return !n.isEmpty() && n.startsWith(field) ? n : field;
}

// Whether the whole ingredients, laid into lines again, give the record's
// lines as they stand.
bool relaysAsTheyAre(const RecipeRecord& r)
{
    QStringList raw;
    for (int i = 0; i < r.ingredientLines(); ++i)
        raw << QString::fromLatin1(r.Ingredients[i].view().data(), qsizetype(r.Ingredients[i].size()));
    int k = 0;
    for (const QString& whole : wholeIngredients(raw)) {
        if (whole.trimmed().isEmpty())
            return false; // recipeIngredient leaves it out

        for (const QByteArray& line : layIngredient(whole.toLatin1(), Line40::capacity)) {
            if (k >= raw.size() || raw[k].toLatin1() != line)
                return false;
            ++k;
        }
    }
    return k == raw.size();
}

QString recipe(const RecipeRecord& r)
{
    const QStringList directionLines = linesOf(r.directionLines(), r.Directions);
    const QStringList ingredientLines = linesOf(r.ingredientLines(), r.Ingredients);
    const DirectionParts parts = splitDirections(directionLines);
    QString o = QStringLiteral("  {\n");
    auto text = [&](const char* name, const QString& value) {
        if (!value.trimmed().isEmpty())
            o += member(name, quoted(value));
    };
    o += member("@context", QStringLiteral("\"https://schema.org\""));
    o += member("@type", QStringLiteral("\"Recipe\""));
    text("name", longer(parts, u"Name", textOf(r.Name)));
    text("description", longer(parts, u"Comment", textOf(r.Comment)));
    text("recipeYield", longer(parts, u"Yield", textOf(r.Serves)));
    const QString duration = isoDuration(r.Total.view());
    if (!duration.isEmpty() && duration != QLatin1String("PT0M"))
        o += member("totalTime", quoted(duration));
    const QString prep = isoFromText(parts.note(u"Prep time"));
    if (!prep.isEmpty())
        o += member("prepTime", quoted(prep));
    const QString cook = isoFromText(parts.note(u"Cook time"));
    if (!cook.isEmpty())
        o += member("cookTime", quoted(cook));
    text("recipeCategory", textOf(r.Course));
    text("recipeCuisine", textOf(r.Cuisine));
    text("keywords", parts.note(u"Keywords"));
    for (const char16_t* label : {u"Author", u"Recipe by", u"From", u"Contributor", u"Posted by"}) {
        const QString who = parts.note(label);
        if (!who.isEmpty()) {
            o += member("author", QStringLiteral("{\"@type\": \"Person\", \"name\": %1}").arg(quoted(who)));
            break;
        }
    }
    QStringList whole = wholeIngredients(ingredientLines);
    whole.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    if (!whole.isEmpty())
        o += member("recipeIngredient", strings(whole, "    "));
    QStringList steps;
    for (const QString& step : stepsOf(parts.body))
        steps << QStringLiteral("{\"@type\": \"HowToStep\", \"text\": %1}").arg(quoted(step));
    // The notes that no property above took, as the last steps.
    for (const Note& n : parts.notes) {
        static constexpr QStringView taken[] = {u"Name", u"Comment", u"Yield", u"Prep time", u"Cook time", u"Keywords",
                                                u"Author", u"Recipe by", u"From", u"Contributor", u"Posted by"};
        if (std::none_of(std::begin(taken), std::end(taken), [&](QStringView t) { return n.label.compare(t, Qt::CaseInsensitive) == 0; }))
            steps << QStringLiteral("{\"@type\": \"HowToStep\", \"text\": %1}").arg(quoted(n.label + QStringLiteral(": ") + n.value));
    }
    if (!steps.isEmpty())
        o += member("recipeInstructions", list(steps, "    "));
    // The record's own fields, in terms of this program that other readers
    // pass over: the three attributes schema.org has no property for, a
    // time that is not hh:mm, and the lines as the record holds them.
    // Empty ones are left out: our reader takes a missing one as empty.
    auto own = [&](const char* term, const QString& value) {
        if (value != QLatin1String("\"\"") && value != QLatin1String("[]"))
            o += member((QByteArray(kOwnTerms) + term).constData(), value);
    };
    own("group", quoted(textOf(r.Group)));
    own("effort", quoted(textOf(r.Effort)));
    own("temp", quoted(textOf(r.Temp)));
    if (duration.isEmpty() && !r.Total.empty())
        own("total", quoted(textOf(r.Total)));
    if (textOf(r.Serves) != longer(parts, u"Yield", textOf(r.Serves)))
        own("serves", quoted(textOf(r.Serves)));
    // A name or comment of blanks alone, which "name" and "description"
    // leave out, too.
    const auto ownText = [&](const char* term, const auto& field, QStringView label) {
        const QString value = textOf(field);
        if (!field.empty() && (value.trimmed().isEmpty() || value != longer(parts, label, value)))
            own(term, quoted(value));
    };
    ownText("name", r.Name, u"Name");
    ownText("comment", r.Comment, u"Comment");
    if (!relaysAsTheyAre(r))
        own("ingredientLines", strings(ingredientLines, "    "));
    own("directionLines", strings(directionLines, "    "));
    // Last, so that every member before it ends in a comma.
    o += member((QByteArray(kOwnTerms) + "record").constData(), QStringLiteral("true"), true);
    o += QStringLiteral("  }");
    return o;
}

} // namespace

QString jsonLdRecipe(const RecipeRecord& r)
{
    return recipe(r);
}

bool writeJsonLd(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    // With no recipes this bracket and the closing one together give an empty array.
    if (!out.put(recipes.empty() ? "[" : "[\n"))
        return false;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        QString text = recipe(*recipes[i]);
        text += i + 1 < recipes.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        if (!out.put(text.toUtf8()))
            return false;
    }
    return out.put("]\n") && out.flush();
}

} // namespace cko::convert
