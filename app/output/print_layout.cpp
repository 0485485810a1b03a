/*
 * Turns a recipe record into display strings, decoding its stored bytes to Unicode, then feeds
 * them in order to the page writer, which does all wrapping and page breaking.
 */
#include "output/print_layout.h"

#include "data/ansi_text.h"
#include "output/page_engine.h"

namespace cko {

QStringList printedLines(const RecipeRecord& r)
{
    auto text = [](std::string_view bytes) { return ansi::toUnicode(bytes); };
    QStringList out;
    // Labels down to "People Served: " are padded to 15 characters, so values share a column in a
    // fixed-pitch font.
    out << QStringLiteral("            Cookorum")
        << QString()
        << QStringLiteral("Recipe Name:   ") + text(r.Name.view())
        << QStringLiteral("Recipe Group:  ") + text(r.Group.view())
        << QStringLiteral("Course Type:   ") + text(r.Course.view())
        << QStringLiteral("Cuisine Type:  ") + text(r.Cuisine.view())
        << QStringLiteral("Effort Amount: ") + text(r.Effort.view())
        << QStringLiteral("Serving Temp:  ") + text(r.Temp.view())
        << QStringLiteral("Cooking Time:  ") + text(r.Total.view())
        << QStringLiteral("People Served: ") + text(r.Serves.view())
        << QStringLiteral("Comments: ") + text(r.Comment.view())
        << QString()
        << QStringLiteral("Ingredients:");
    // With no ingredients the heading still stands, followed directly by the separating empty
    // line.
    for (int i = 0; i < r.ingredientLines(); ++i)
        out << text(r.Ingredients[i].view());
    out << QString() << QStringLiteral("Directions:");
    for (int i = 0; i < r.directionLines(); ++i)
        out << text(r.Directions[i].view());
    return out;
}

void writeRecipe(PageWriter& writer, const RecipeRecord& recipe)
{
    // An empty line draws nothing, so the writer advances by the font height instead. No page is
    // started or ended here: output continues at the writer's current position.
    for (const QString& line : printedLines(recipe))
        writer.writeLine(line);
}

} // namespace cko
