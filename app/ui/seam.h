#pragma once
// Every modal box and dialog of the program goes through this one seam. The
// program uses the desktop's boxes; a test installs a scripted seam that
// answers them and records what was shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace cko {

enum class MsgKind { Warning, Error, Information, Confirm };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

// The standard file dialogs (Qt's own, not the native ones).
struct FileDialogOptions {
    bool save = false;
    QString title;
    QString filter;          // one entry, e.g. "Recipe File (*.ckz)"
    QString defaultSuffix;   // added to a name typed without one
    QString fileName;        // shown at opening
    int helpContext = 0;     // Help button; 0 for none
    bool promptCreate = true;   // ask before returning a name that does not exist
    bool promptReplace = false; // ask before returning a name that exists
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;

    // A message box of one of the four kinds ("Warning", "Error",
    // "Information", "Confirm") with "&OK" or "&Yes" and "&No".
    virtual MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) = 0;

    // The standard error box: `caption` is the program title, `text` the
    // error's message already followed by its full stop.
    virtual void errorBox(const QString& caption, const QString& text) = 0;

    // The input box: title, one-line prompt, an empty field of up to 255
    // characters, OK and Cancel. Cancel gives nothing; the caller cuts.
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt) = 0;

    // A file dialog; nothing when cancelled.
    virtual std::optional<QString> fileDialog(const FileDialogOptions& options) = 0;

    // One of the program's own modal dialogs; returns its result
    // (QDialog::Accepted, Rejected, or a dialog's own code).
    virtual int exec(QDialog* dialog) = 0;

    // The print dialog (help context on its Help button) and the printer
    // setup dialog; true when confirmed.
    virtual bool printDialog(QPrinter* printer, int helpContext) = 0;
    virtual bool printerSetup(QPrinter* printer) = 0;

    // The system's default beep.
    virtual void beep() = 0;
};

// The seam in use: the desktop's, unless a test has installed its own.
DialogSeam& seam();
// Installs `s` (not owned); nullptr restores the desktop's.
void setSeam(DialogSeam* s);

// Shorthands.
inline MsgResult showMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok)
{
    return seam().message(kind, text, buttons);
}

// The program title, caption of the standard error box.
inline QString programTitle() { return QStringLiteral("The Cookorum"); }

// Runs one command; a CommandError ends it and is shown in the standard
// error box. Returns false when the command ended with an error.
// std::bad_alloc ends the command the same way, with "Out of memory".
bool runCommand(const std::function<void()>& command);

} // namespace cko
