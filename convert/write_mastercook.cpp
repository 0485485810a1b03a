// MasterCook's text export (.mxp), in Windows-1252: the frame line, the
// title, the labelled header lines, the ingredient table (amount in
// columns 1-8, measure 11-22, ingredient from 25), the directions, the
// closing rule and the notes.
#include "writers.h"

#include "output_sink.h"

#include <QByteArrayList>

namespace cko::convert {
namespace {

QByteArray bytes(std::string_view v)
{
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

bool isAmount(const QByteArray& word)
{
    if (word.isEmpty() || word.size() > 6)
        return false;
    int slashes = 0;
    for (char c : word) {
        if (c == '/' || c == '.')
            ++slashes;
        else if (c < '0' || c > '9')
            return false;
    }
    return slashes <= 1 && word.front() != '/' && word.back() != '/' && word.front() != '.';
}

bool isMeasure(const QByteArray& word)
{
    static const char* const measures[] = {
        "c", "c.", "cup", "cups", "t", "t.", "tsp", "tsp.", "teaspoon", "teaspoons", "T", "T.", "tb", "tbs", "tbsp",
        "tbsp.", "tablespoon", "tablespoons", "oz", "oz.", "ounce", "ounces", "lb", "lb.", "lbs", "lbs.", "pound",
        "pounds", "g", "gram", "grams", "kg", "ml", "l", "liter", "liters", "litre", "litres", "pinch", "dash",
        "can", "cans", "package", "packages", "pkg", "clove", "cloves", "slice", "slices", "quart", "quarts", "qt",
        "pint", "pints", "pt", "large", "medium", "small", "whole", "bunch", "stick", "sticks"};
    for (const char* m : measures)
        if (word == m)
            return true;
    return false;
}

// "1 1/2 cups flour" in the table's columns; a line whose start is no amount
// and measure stands whole in the ingredient column. Either way it reads
// back as the same line.
QByteArray ingredientRow(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    QByteArray amount, measure, rest = t;
    if (t == t.simplified()) {
        QByteArrayList words = t.split(' ');
        qsizetype i = 0;
        while (i < words.size() && i < 2 && isAmount(words[i]))
            ++i;
        if (i > 0 && i < words.size()) {
            amount = words.mid(0, i).join(' ');
            if (i + 1 < words.size() && isMeasure(words[i])) {
                measure = words[i];
                ++i;
            }
            rest = words.mid(i).join(' ');
        }
        if (amount.size() > 8 || measure.size() > 12)
            amount.clear(), measure.clear(), rest = t;
    }
    if (amount.isEmpty() && measure.isEmpty())
        return QByteArray(24, ' ') + t;
    return amount.rightJustified(8, ' ') + "  " + measure.leftJustified(12, ' ') + "  " + rest;
}

// A direction line that would read back as the end of the recipe or the
// start of another is written so that it does not.
QByteArray directionLine(QByteArray line)
{
    const QByteArray t = line.trimmed();
    if (!t.isEmpty() && t.count('-') + t.count(' ') == t.size())
        return QByteArray(t).replace(" ", "");
    if (t.startsWith('*') && t.contains("MasterCook"))
        return t.mid(1).trimmed();
    return line;
}

} // namespace

bool writeMasterCookText(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    for (const RecipeRecord* r : recipes) {
        QByteArray block = "                     *  Exported from  MasterCook  *\r\n\r\n";
        block += "                " + bytes(r->Name.view()) + "\r\n\r\n";
        block += "Recipe By     : \r\n";
        block += "Serving Size  : " + bytes(r->Serves.view()).leftJustified(4, ' ') + "  Preparation Time :0:00\r\n";
        if (!r->Total.empty()) {
            QByteArray total = bytes(r->Total.view());
            if (total.startsWith('0') && total.size() == 5)
                total = total.mid(1);
            block += "Start to Finish Time : " + total + "\r\n";
        }
        QByteArray categories;
        for (std::string_view v : {r->Group.view(), r->Course.view(), r->Cuisine.view(), r->Effort.view(), r->Temp.view()}) {
            if (v.empty())
                continue;
            if (!categories.isEmpty())
                categories += "    ";
            categories += bytes(v);
        }
        block += "Categories    : " + categories + "\r\n\r\n";
        block += "  Amount  Measure       Ingredient -- Preparation Method\r\n";
        block += "--------  ------------  --------------------------------\r\n";
        for (int i = 0; i < r->ingredientLines(); ++i) {
            const QByteArray line = bytes(r->Ingredients[i].view());
            if (!line.trimmed().isEmpty())
                block += ingredientRow(line) + "\r\n";
        }
        block += "\r\n";
        for (int i = 0; i < r->directionLines(); ++i)
            block += directionLine(bytes(r->Directions[i].view())) + "\r\n";
        block += "\r\n                   - - - - - - - - - - - - - - - - - - -\r\n\r\n";
        if (!r->Comment.empty())
            block += "NOTES : " + bytes(r->Comment.view()) + "\r\n";
        block += "\r\n\r\n";
        if (!out.put(block))
            return false;
    }
    return out.flush();
}

} // namespace cko::convert
