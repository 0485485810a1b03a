/*
 * Writes the recipes as one CSV table in UTF-8, a header row and then a row for each recipe, and
 * stops at the first write that fails.
 */
#include "writers.h"

#include "output_sink.h"

#include "data/field_text.h"
#include "record_text.h"

namespace cko::convert {
namespace {

void field(QString& row, const QString& text)
{
    // Quotes inside are doubled: 9" pan becomes "9"" pan". The outer quotes are put on every
    // field, so commas and line breaks can stand in it.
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
        for (const QString& v : {textOf(r->Name), textOf(r->Group), textOf(r->Course), textOf(r->Cuisine),
                                 textOf(r->Effort), textOf(r->Temp), textOf(r->Total), textOf(r->Serves),
                                 textOf(r->Comment)}) {
            field(row, v);
            row += QLatin1Char(',');
        }
        // The lines share one field with LF between them; CR LF ends the row.
        field(row, wholeIngredients(linesOf(r->ingredientLines(), r->Ingredients)).join(QLatin1Char('\n')));
        row += QLatin1Char(',');
        field(row, linesOf(r->directionLines(), r->Directions).join(QLatin1Char('\n')));
        row += QStringLiteral("\r\n");
        if (!out.put(row.toUtf8()))
            return false;
    }
    // The last rows may still be in the buffer, so success is known only after this.
    return out.flush();
}

} // namespace cko::convert
