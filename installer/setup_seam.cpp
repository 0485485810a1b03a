/*
 * Puts the installer's boxes, folder chooser and text viewer on the real desktop, behind an
 * interface that can be swapped. seam() looks up the current object at each call, so a change made
 * by setSeam() reaches callers that ask anew, but not a reference kept from before. The boxes and
 * the chooser are modal and return once the user has answered, while the viewer is started
 * detached and not waited for.
 */
#include "setup_seam.h"

#include "Seldir.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace setup {
namespace {

DesktopSetupSeam g_desktop;
// Null stands for g_desktop. The pointer is not owned, so whoever installs an object must reset
// this before destroying it.
SetupSeam* g_seam = nullptr;

// The installer shares no code with the program; this is its own copy of the
// program's rule for a box's parent and of its message box's buttons.
QWidget* boxParent()
{
    // A modal dialog comes first: a box raised over it must be its child, or the dialog would
    // block it.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

} // namespace

SetupSeam& seam()
{
    return g_seam ? *g_seam : static_cast<SetupSeam&>(g_desktop);
}

void setSeam(SetupSeam* s)
{
    g_seam = s;
}

MsgResult DesktopSetupSeam::message(MsgKind kind, const QString& text, MsgButtons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption;
    switch (kind) {
    case MsgKind::Warning: icon = QMessageBox::Warning; caption = QStringLiteral("Warning"); break;
    case MsgKind::Error: icon = QMessageBox::Critical; caption = QStringLiteral("Error"); break;
    case MsgKind::Information: icon = QMessageBox::Information; caption = QStringLiteral("Information"); break;
    case MsgKind::Confirm: icon = QMessageBox::Question; caption = QStringLiteral("Confirm"); break;
    }
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, boxParent());
    box.setTextFormat(Qt::PlainText); // file names and messages are never markup
    if (buttons == MsgButtons::Ok) {
        QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return MsgResult::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape or closing the window counts as No, while Enter on the fresh box gives Yes.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
}

void DesktopSetupSeam::errorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::NoButton, boxParent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

std::optional<QString> DesktopSetupSeam::chooseDirectory(const QString& caption, const QString& startDir)
{
    TSelectDirDlg dialog(startDir, boxParent());
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.directory();
}

ViewerCommand viewerCommand(const QString& path)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(path)}};
#else
    return {QStringLiteral("xdg-open"), {path}};
#endif
}

void DesktopSetupSeam::showTextFile(const QString& path)
{
    const ViewerCommand command = viewerCommand(path);
    // The fallback is tried when the program cannot be started; an error the started program meets
    // later is not seen here.
    if (!QProcess::startDetached(command.program, command.arguments))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace setup
