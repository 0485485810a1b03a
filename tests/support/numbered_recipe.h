#pragma once
// A recipe for layout tests: fixed attributes, and lines numbered
// "ingredient 1", "direction 1", ... so every line can be told apart.

#include "data/recipe_list.h"

#include <string>

namespace cko::test {

inline RecordPtr numberedRecipe(const char* name, int ingredients = 1, int directions = 1,
                                const char* comment = "")
{
    auto r = newRecord();
    r->Name.assign(name);
    r->Group.assign("fruit");
    r->Course.assign("dessert");
    r->Cuisine.assign("American");
    r->Effort.assign("easy");
    r->Temp.assign("warm");
    r->Total.assign("01:30");
    r->Serves.assign("4");
    r->Comment.assign(comment);
    for (int i = 0; i < ingredients; ++i)
        r->Ingredients[i].assign("ingredient " + std::to_string(i + 1));
    for (int i = 0; i < directions; ++i)
        r->Directions[i].assign("direction " + std::to_string(i + 1));
    r->IngredientCount.set(static_cast<std::int16_t>(ingredients));
    r->DirectionCount.set(static_cast<std::int16_t>(directions));
    return r;
}

} // namespace cko::test
