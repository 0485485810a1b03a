#include "ui/Edit_rec.h"

namespace cko {

TEditRecipeDlg* EditRecipeDlg = nullptr;

TEditRecipeDlg::TEditRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent) {}
void TEditRecipeDlg::FormActivate() {}

} // namespace cko
