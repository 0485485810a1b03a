// Writes the ingredient text of a recipe file for the grep peer and the
// packed-text floor: one text line per recipe, holding its ingredient lines
// (1 to IngredientCount, bytes as stored) joined by the byte 0x1f, so that
// grep -c counts recipes, as our search does.
#include "data/recipe_file.h"

#include <QString>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_lines IN.ckz OUT.txt\n");
        return 2;
    }
    cko::RecipeList list;
    if (!cko::ReadRecipeFile(QString::fromLocal8Bit(argv[1]), list)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out)
        return 1;
    for (int i = 0; i < list.count(); ++i) {
        const cko::RecipeRecord& r = *list.at(i);
        for (int k = 0; k < r.ingredientLines(); ++k) {
            const std::string_view line = r.Ingredients[k].view();
            if (k)
                std::fputc('\x1f', out);
            std::fwrite(line.data(), 1, line.size(), out);
        }
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
