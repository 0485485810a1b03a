#include "ui/Sspecial.h"

namespace cko {

TSpecialSearchDlg* SpecialSearchDlg = nullptr;

TSpecialSearchDlg::TSpecialSearchDlg(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
