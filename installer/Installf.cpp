/*
 * Asks whether to install and, on Yes, runs the whole installation from one click handler.
 * Questions and reports go through seam(), while the setup helpers do the file work and throw
 * EInstallError to end an attempt. No, Escape and close() all end in BitBtn2Click.
 */
#include "Installf.h"

#include "install_core.h"
#include "setup_seam.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TInstallForm* InstallForm = nullptr;

TInstallForm::TInstallForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("InstallForm"));
    setWindowTitle(QStringLiteral("Install"));
    setFont(QFont(QStringLiteral("System")));
    setFixedSize(355, 136);
    move(200, 99);
    setSizeGripEnabled(false);

    Label1 = new QLabel(QStringLiteral("You are about to install Cookorum."), this);
    Label1->move(48, 8);
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("Do you want to continue?"), this);
    Label2->move(88, 32);
    Label2->adjustSize();

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogYesButton),
                              QStringLiteral("&Yes"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(72, 72, 89, 33);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton),
                              QStringLiteral("&No"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(192, 72, 89, 33);
    setTabOrder(BitBtn1, BitBtn2);
    BitBtn1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TInstallForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TInstallForm::BitBtn2Click);
}

void TInstallForm::reject()
{
    BitBtn2Click();
}

void TInstallForm::BitBtn2Click()
{
    // The base class is named because a plain reject() would reach the override above, which calls
    // this method again without end.
    QDialog::reject();
}

void TInstallForm::BitBtn1Click()
{
    using namespace setup;
    // The files are taken from the current directory, so the installer has to be started in the
    // folder that holds them.
    const QString sourceDir = QDir::currentPath();

    const std::optional<QString> chosen = seam().chooseDirectory(QStringLiteral("Select Directory"), sourceDir);
    if (!chosen)
        return;
    const QString targetDir = *chosen;

    try {
        ensureTargetDirectory(targetDir);
        // When the target is the source folder, both the check and the move are skipped, but the
        // steps after the try block still run.
        if (!sameFolder(sourceDir, targetDir)) {
            if (!installFilesPresent(sourceDir)) {
                seam().message(MsgKind::Error, QStringLiteral("Missing file(s) installation will not continue."),
                               MsgButtons::Ok);
                close();
                return;
            }
            moveInstallFiles(sourceDir, targetDir);
        }
    } catch (const EInstallError& e) {
        // The window stays open after an error, so Yes can be pressed again with another folder;
        // neither createSettingsFile nor deleteSetupFile has run yet.
        seam().errorBox(programTitle(), e.message() + QLatin1Char('.'));
        return;
    }

    createSettingsFile();
    const MsgResult answer = seam().message(MsgKind::Confirm, QStringLiteral("Installation complete.View readme file."),
                                            MsgButtons::YesNo);
    deleteSetupFile(sourceDir);
    if (answer == MsgResult::Yes)
        seam().showTextFile(joinPath(targetDir, readmeFileName()));
    close();
}
