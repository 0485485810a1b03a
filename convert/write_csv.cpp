#include "writers.h"

#include "output_sink.h"

namespace cko::convert {
namespace {

void field(QString& row, const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    row += QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

bool writeCsv(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    if (!out.put("Name,Group,Course,Cuisine,Effort,Temp,Total,Serves,Comment,Ingredients,Directions\r\n"))
        return false;
    for (const RecipeRecord* r : recipes) {
        QString row;
        for (std::string_view v : {r->Name.view(), r->Group.view(), r->Course.view(), r->Cuisine.view(),
                                   r->Effort.view(), r->Temp.view(), r->Total.view(), r->Serves.view(),
                                   r->Comment.view()}) {
            field(row, fieldText(v));
            row += QLatin1Char(',');
        }
        field(row, ingredientTexts(*r).join(QLatin1Char('\n')));
        row += QLatin1Char(',');
        field(row, directionTexts(*r).join(QLatin1Char('\n')));
        row += QStringLiteral("\r\n");
        if (!out.put(row.toUtf8()))
            return false;
    }
    return out.flush();
}

} // namespace cko::convert
