#include "ui/seam_desktop.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace cko {

bool DesktopSeam::printDialog(QPrinter* printer, int /*helpContext*/)
{
    QPrintDialog dialog(printer);
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopSeam::printerSetup(QPrinter* printer)
{
    QPageSetupDialog dialog(printer);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace cko
