#include "writers.h"

#include "output_sink.h"

#include "data/field_text.h"

namespace cko::convert {
namespace {

// "PT1H30M" from "01:30"; empty when the text is not of the hh:mm shape.
QString isoDuration(std::string_view t)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (t.size() != 5 || !digit(t[0]) || !digit(t[1]) || t[2] != ':' || !digit(t[3]) || !digit(t[4]))
        return {};
    const int hours = (t[0] - '0') * 10 + (t[1] - '0');
    const int minutes = (t[3] - '0') * 10 + (t[4] - '0');
    QString out = QStringLiteral("PT");
    if (hours)
        out += QString::number(hours) + QLatin1Char('H');
    if (minutes || !hours)
        out += QString::number(minutes) + QLatin1Char('M');
    return out;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            // Control characters, and the C1 range that some readers refuse.
            if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
                out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString member(const char* name, const QString& jsonValue, bool last = false)
{
    return QStringLiteral("    \"%1\": %2%3\n").arg(QLatin1String(name), jsonValue, last ? QString() : QStringLiteral(","));
}

QString list(const QStringList& items, const char* indent)
{
    if (items.isEmpty())
        return QStringLiteral("[]");
    return QStringLiteral("[\n") + QLatin1String(indent) + QLatin1String("  ")
        + items.join(QStringLiteral(",\n") + QLatin1String(indent) + QLatin1String("  ")) + QLatin1Char('\n')
        + QLatin1String(indent) + QLatin1Char(']');
}

QString property(const char* name, const QString& value)
{
    return QStringLiteral("{\"@type\": \"PropertyValue\", \"name\": \"%1\", \"value\": %2}").arg(QLatin1String(name), quoted(value));
}

QString recipe(const RecipeRecord& r)
{
    QString o = QStringLiteral("  {\n");
    o += member("@context", QStringLiteral("\"https://schema.org\""));
    o += member("@type", QStringLiteral("\"Recipe\""));
    o += member("name", quoted(textOf(r.Name)));
    o += member("description", quoted(textOf(r.Comment)));
    o += member("recipeYield", quoted(textOf(r.Serves)));
    const QString duration = isoDuration(r.Total.view());
    if (!duration.isEmpty())
        o += member("totalTime", quoted(duration));
    o += member("recipeCategory", quoted(textOf(r.Course)));
    o += member("recipeCuisine", quoted(textOf(r.Cuisine)));
    QStringList ingredients;
    for (const QString& line : linesOf(r.ingredientLines(), r.Ingredients))
        ingredients << quoted(line);
    o += member("recipeIngredient", list(ingredients, "    "));
    QStringList steps;
    for (const QString& line : linesOf(r.directionLines(), r.Directions))
        steps << QStringLiteral("{\"@type\": \"HowToStep\", \"text\": %1}").arg(quoted(line));
    o += member("recipeInstructions", list(steps, "    "));
    const QStringList properties = {
        property("Cookorum", QStringLiteral("record")),
        property("Group", textOf(r.Group)),
        property("Course", textOf(r.Course)),
        property("Cuisine", textOf(r.Cuisine)),
        property("Effort", textOf(r.Effort)),
        property("Temp", textOf(r.Temp)),
        property("Total", textOf(r.Total)),
        property("Serves", textOf(r.Serves)),
    };
    o += member("additionalProperty", list(properties, "    "), true);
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
