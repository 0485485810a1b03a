// Add, Edit, Delete and the Customize commands.
#include "ui/sdimain.h"

namespace cko {

void TRecipeForm::AddRecipeItemClick() {}
void TRecipeForm::EditRecipeItemClick() {}
void TRecipeForm::DeleteRecipeItemClick() {}
void TRecipeForm::AddCuisineClick() {}
void TRecipeForm::AddCourseClick() {}
void TRecipeForm::AddEffortClick() {}
void TRecipeForm::AddGroupClick() {}
void TRecipeForm::AddTempClick() {}
void TRecipeForm::LoadChoiceLists() {}

} // namespace cko
