#include "ui/seam_desktop.h"

#include "ui/message_box.h"
#include "ui/help_access.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace cko {
namespace {

using ui::boxParent;

// With a CUPS spooler the desktop's print dialog brings back its page
// range group at every showing, even when the dialog is told to offer no
// page range (the spooler would then pick the pages). The program prints
// every page, so the group is hidden again once the dialog is shown.
class NoPageRange : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* range = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                range->hide();
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

// The print dialog: printer and its settings, printing to a file, copies
// (which the program does not act on); no page range and no selection.
bool DesktopSeam::printDialog(QPrinter* printer, int helpContext)
{
    NoPageRange noPageRange;
    QPrintDialog dialog(printer, boxParent());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.installEventFilter(&noPageRange);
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
    NoPageRange noPageRange;
    QPrintDialog dialog(printer, boxParent());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.installEventFilter(&noPageRange);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace cko
