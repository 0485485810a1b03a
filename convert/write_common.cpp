#include "writers.h"

#include "data/ansi_text.h"

namespace cko::convert {

QString fieldText(std::string_view bytes)
{
    return ansi::toUnicode(bytes);
}

QStringList ingredientTexts(const RecipeRecord& r)
{
    QStringList out;
    for (int i = 0; i < r.ingredientLines(); ++i)
        out << fieldText(r.Ingredients[i].view());
    return out;
}

QStringList directionTexts(const RecipeRecord& r)
{
    QStringList out;
    for (int i = 0; i < r.directionLines(); ++i)
        out << fieldText(r.Directions[i].view());
    return out;
}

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

bool writeRecipes(Format format, const Records& recipes, SaveSink& sink)
{
    switch (format) {
    case Format::MealMaster: return writeMealMaster(recipes, sink);
    case Format::JsonLd: return writeJsonLd(recipes, sink);
    case Format::Clipboard: return writeClipboard(recipes, sink);
    case Format::Csv: return writeCsv(recipes, sink);
    case Format::HtmlCookbook: return writeHtmlCookbook(recipes, sink);
    default: return false;
    }
}

} // namespace cko::convert
