#include "ui/Edit_rec.h"

namespace cko {

TEditRecipeDlg* EditRecipeDlg = nullptr;

TEditRecipeDlg::TEditRecipeDlg(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
