// Printing and the clipboard.
#include "ui/sdimain.h"

namespace cko {

void TRecipeForm::PrintClick() {}
void TRecipeForm::PrintSetupClick() {}
void TRecipeForm::CopyToClipboardClick() {}
void TRecipeForm::CopyalltoClipboardClick() {}
void TRecipeForm::CopyrecipefromClipboard1Click() {}

} // namespace cko
