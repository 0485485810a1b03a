#include "ui/R_add.h"

namespace cko {

TAddRecipeDlg* AddRecipeDlg = nullptr;

TAddRecipeDlg::TAddRecipeDlg(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
