// The searches: by name, by ingredient, and by several attributes.
#include "ui/sdimain.h"

namespace cko {

void TRecipeForm::ByNameItemClick() {}
void TRecipeForm::ByIngredientItemClick() {}
void TRecipeForm::SpecializedSearchClick() {}

} // namespace cko
