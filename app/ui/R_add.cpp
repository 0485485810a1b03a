#include "ui/R_add.h"

namespace cko {

TAddRecipeDlg* AddRecipeDlg = nullptr;

TAddRecipeDlg::TAddRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent) {}
void TAddRecipeDlg::FormActivate() {}
void TAddRecipeDlg::AddOKBtnClick() {}

} // namespace cko
