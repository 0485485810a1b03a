#include "ui/seam_desktop.h"

#include "ui/help_access.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace cko {
namespace {

QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

} // namespace

// The print dialog: printer and its settings, printing to a file, copies
// (which the program does not act on); no page range and no selection.
bool DesktopSeam::printDialog(QPrinter* printer, int helpContext)
{
    QPrintDialog dialog(printer, dialogParent());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    setHelpContext(&dialog, helpContext);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        help->setText(QStringLiteral("&Help"));
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                         [helpContext] { HelpRequest(HelpContext, helpContext); });
    }
    return dialog.exec() == QDialog::Accepted;
}

// The printer setup: the choice of printer and its page settings, kept for
// the rest of the run. No Help button.
bool DesktopSeam::printerSetup(QPrinter* printer)
{
    QPrintDialog dialog(printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace cko
