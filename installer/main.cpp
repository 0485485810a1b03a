/*
 * Shows the form and runs the event loop; the form is deleted while the application still exists.
 */
#include "Installf.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    InstallForm = new TInstallForm;
    InstallForm->show();
    const int result = app.exec();
    delete InstallForm;
    InstallForm = nullptr;
    return result;
}
