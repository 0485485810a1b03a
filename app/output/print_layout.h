#pragma once
// The printed text of one recipe: plain lines, labels written straight
// before their values. The lines carry the recipe's characters as they
// stand; the page engine lays them out.

#include "data/recipe_record.h"

#include <QStringList>

namespace cko {

// Title, labelled fields, the ingredient and direction blocks under their
// headings, in printing order. Damaged counts are clamped to 0..40.
QStringList printedLines(const RecipeRecord& recipe);

class PageWriter;

// Writes the printed lines, each followed by a line advance.
void writeRecipe(PageWriter& writer, const RecipeRecord& recipe);

} // namespace cko
