#include "output/print_layout.h"

#include "data/ansi_text.h"
#include "data/recipe_fields.h"
#include "output/page_engine.h"

namespace cko {

QStringList printedLines(const RecipeRecord& r)
{
    auto text = [](std::string_view bytes) { return ansi::toUnicode(bytes); };
    QStringList out;
    out << QStringLiteral("            Cookorum") << QString();
    for (const FieldInfo& f : kRecordFields)
        out << QString::fromLatin1(f.printLabel) + text(fieldView(r, f.field));
    out << QString() << QStringLiteral("Ingredients:");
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
