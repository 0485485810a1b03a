#pragma once
// New recipes into a list by the program's insert rule (InsertRecipe): name
// order, and a new recipe goes in front of the records of the same name, so
// that the newest comes first among equal names.

#include "data/recipe_list.h"

#include <vector>

namespace cko::convert {

enum class SameName {
    Keep,     // both stay, as the program's "Add New"
    Replace,  // the new recipe takes the old one's place
    Skip,     // the new recipe is left out
};

struct MergeCount {
    int added = 0;
    int replaced = 0;
    int skipped = 0;   // left out under SameName::Skip
};

// Inserts `incoming`, first to last, into `list`. The result is exactly what
// InsertRecipe one by one gives; a list in name order takes the new records
// in one pass.
MergeCount mergeRecipes(RecipeList& list, std::vector<RecordPtr> incoming, SameName rule);

} // namespace cko::convert
