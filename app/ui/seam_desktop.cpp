/*
 * Routes the program's messages, prompts and dialogs through one replaceable object, and supplies
 * the desktop version of it, built on Qt. Callers get it from seam(), which gives the object last
 * passed to setSeam() or else the static desktop one. runCommand() reports the errors it catches
 * through the same route, so a substitute seam receives them too.
 */
#include "ui/seam_desktop.h"

#include "data/errors.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

namespace cko {
namespace {

DesktopSeam g_desktop;
DialogSeam* g_seam = nullptr;

using ui::boxParent;

} // namespace

DialogSeam& seam()
{
    return g_seam ? *g_seam : static_cast<DialogSeam&>(g_desktop);
}

// The pointer is kept but not owned: the object must live until it is replaced, and nullptr brings
// the desktop seam back.
void setSeam(DialogSeam* s)
{
    g_seam = s;
}

MsgResult DesktopSeam::message(MsgKind kind, const QString& text, MsgButtons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption;
    switch (kind) {
    case MsgKind::Warning: icon = QMessageBox::Warning; caption = QStringLiteral("Warning"); break;
    case MsgKind::Error: icon = QMessageBox::Critical; caption = QStringLiteral("Error"); break;
    case MsgKind::Information: icon = QMessageBox::Information; caption = QStringLiteral("Information"); break;
    case MsgKind::Confirm: icon = QMessageBox::Question; caption = QStringLiteral("Confirm"); break;
    }
    // Carriage returns become line feeds, so "A\rB" shows as two lines.
    const bool yes = ui::runBox(icon, caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                                buttons == MsgButtons::YesNo);
    // With a lone OK button the answer is Ok however the box was closed.
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    return yes ? MsgResult::Yes : MsgResult::No;
}

void DesktopSeam::errorBox(const QString& caption, const QString& text)
{
    ui::runBox(QMessageBox::Critical, caption, text, false);
}

// Cancelling or closing gives nullopt, but OK on an empty field gives an empty string; callers
// must tell the two apart.
std::optional<QString> DesktopSeam::inputBox(const QString& title, const QString& prompt)
{
    QDialog dialog(boxParent());
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    edit->setMaxLength(255);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(320);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

int DesktopSeam::exec(QDialog* dialog)
{
    return dialog->exec();
}

void DesktopSeam::beep()
{
    QApplication::beep();
}

// True only if the command ran to its end. Exceptions other than the two types caught here pass on
// to the caller.
bool runCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const CommandError& e) {
        // The full stop is added here, so "Disk full" shows as "Disk full."
        seam().errorBox(programTitle(), e.message() + QLatin1Char('.'));
        return false;
    } catch (const std::bad_alloc&) {
        // Memory ran out somewhere in the command: it ends there, as at any
        // other error, and the program goes on.
        seam().errorBox(programTitle(), QStringLiteral("Out of memory."));
        return false;
    }
}

} // namespace cko
