#pragma once
// The installer's one window: the question and the Yes and No buttons.
// The whole installation is the Yes button's handler.

#include <QDialog>

class QLabel;
class QPushButton;

class TInstallForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstallForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Yes"
    QPushButton* BitBtn2 = nullptr;  // "&No"

    // Yes: asks for the target folder, moves the program, the help file and
    // the readme there, creates the settings file, deletes the installer
    // and offers the readme.
    void BitBtn1Click();
    // No: closes the window, which ends the installer.
    void BitBtn2Click();

    // Escape answers No.
    void reject() override;
};

extern TInstallForm* InstallForm;
