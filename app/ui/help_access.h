#pragma once
// The one way to help. Widgets and menu actions carry a help context number
// as the property "helpContext"; F1 and the Help buttons resolve it.

#include <QString>

class QAction;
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
// 0 when none has one. The search ends at the widget's window: a dialog is
// not inside the main window that owns it.
int resolveHelpContext(const QWidget* widget);

// A menu item's own number, or that of the nearest item above it in the
// menu tree (the item that opens its menu, and so on up); 0 when none.
int resolveMenuHelpContext(const QAction* action);

// Replaceable back end of HelpRequest (the help viewer in the program;
// tests record requests). nullptr: requests are refused until
// installHelpKeys names one again.
using HelpHandler = bool (*)(int command, long number, const QString& macro);
void setHelpHandler(HelpHandler handler);

// Installs the application-wide F1 handling (once per application) and,
// unless a back end has been set, `standard` as the back end of
// HelpRequest. Called when the windows are created, with the viewer.
void installHelpKeys(HelpHandler standard = nullptr);

} // namespace cko
