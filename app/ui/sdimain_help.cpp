// The Help menu and the About box.
#include "ui/sdimain.h"

namespace cko {

void TRecipeForm::ContentsClick() {}
void TRecipeForm::SearchHelpClick() {}
void TRecipeForm::WindowsHelp1Click() {}
void TRecipeForm::AboutItemClick() {}

} // namespace cko
