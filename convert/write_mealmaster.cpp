#include "writers.h"

#include "output_sink.h"

namespace cko::convert {
namespace {

QByteArray bytes(std::string_view v)
{
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

bool wholeNumber(std::string_view v)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The header, title, categories and yield lines of version 8; the
// ingredients in the text column (column 12) with the amount and unit
// columns left blank, so that each line comes back as it stands; the
// directions one line each. Total time and comment have no place in the
// layout and follow the directions as labelled lines.
bool writeMealMaster(const Records& recipes, SaveSink& sink)
{
    BufferedOut out(sink);
    for (const RecipeRecord* r : recipes) {
        QByteArray block = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
        block += "      Title: " + bytes(r->Name.view()) + "\r\n";
        QByteArray categories;
        for (std::string_view v : {r->Group.view(), r->Course.view(), r->Cuisine.view(), r->Effort.view(), r->Temp.view()}) {
            if (v.empty())
                continue;
            if (!categories.isEmpty())
                categories += ", ";
            categories += bytes(v);
        }
        block += " Categories: " + categories + "\r\n";
        block += "      Yield: " + bytes(r->Serves.view()) + (wholeNumber(r->Serves.view()) ? " servings" : "") + "\r\n";
        block += "\r\n";
        for (int i = 0; i < r->ingredientLines(); ++i) {
            const std::string_view line = r->Ingredients[i].view();
            if (!line.empty())
                block += "           " + bytes(line) + "\r\n";
        }
        block += "\r\n";
        for (int i = 0; i < r->directionLines(); ++i)
            block += "  " + bytes(r->Directions[i].view()) + "\r\n";
        if (!r->Total.empty())
            block += "\r\n  Total time: " + bytes(r->Total.view()) + "\r\n";
        if (!r->Comment.empty())
            block += "\r\n  Comment: " + bytes(r->Comment.view()) + "\r\n";
        block += "\r\nMMMMM\r\n\r\n";
        if (!out.put(block))
            return false;
    }
    return out.flush();
}

} // namespace cko::convert
