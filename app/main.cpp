#include "ui/sdimain.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // The desktop ties the windows to the menu entry cookorum.desktop: its
    // icon and name, and the end of the start-up notification.
    QGuiApplication::setDesktopFileName(QStringLiteral("cookorum"));
    return cko::runProgram(argc, argv);
}
