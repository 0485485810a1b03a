#pragma once
// The program-wide recipe state, created by the main window's first
// activation and kept for the whole run.

#include "data/recipe_list.h"

#include <QString>

namespace cko {

struct RecipeState {
    cko::RecipeList RecipeList;
    cko::SearchList SearchList;
    int CurrentIndex = 0;      // position of the shown recipe in SearchList
    bool Modified = false;     // RecipeList holds changes not yet saved
    QString CurrentFileName = QStringLiteral("recipes.ckz");
};

} // namespace cko
