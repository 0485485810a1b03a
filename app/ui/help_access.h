#pragma once
// The one way to help. Widgets and menu actions carry a help context number
// as the property "helpContext"; F1 and the Help buttons resolve it.

#include <QString>

class QObject;
class QWidget;

namespace cko {

enum HelpCommand {
    HelpContext = 1,   // datum: help number
    HelpContents = 3,
    HelpHelpOnHelp = 4,
    HelpCommand_ = 258 // datum: a macro, e.g. JumpID("","Search")
};

// Sets the help file (full path) used by every request.
void setHelpFile(const QString& path);
QString helpFile();

// Asks the help viewer; true when it accepted the request.
bool HelpRequest(int command, long number);
bool HelpRequest(int command, const QString& macro);

// The help number of a widget or action (0 when it has none).
void setHelpContext(QObject* object, int number);
int helpContextOf(const QObject* object);

// The widget's own number, or that of the nearest enclosing widget with one;
// 0 when none has one.
int resolveHelpContext(const QWidget* widget);

// Installs the application-wide F1 handling and the help viewer as the back
// end of HelpRequest. Called once when the windows are created.
void installHelpKeys();

// Replaceable back end (the viewer installs itself; tests record requests).
using HelpHandler = bool (*)(int command, long number, const QString& macro);
void setHelpHandler(HelpHandler handler);

} // namespace cko
