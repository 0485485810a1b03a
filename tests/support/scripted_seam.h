#pragma once
// A dialog seam for tests: every box and dialog the program shows is
// recorded, and answered from a queue of scripted answers. An unscripted
// box fails the test loudly instead of hanging it.

#include "ui/seam.h"
#include "window_checks.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace cko::test {

struct Shown {
    enum class What { Message, ErrorBox, InputBox, FileDialog, Dialog, PrintDialog, PrinterSetup, Beep };
    explicit Shown(What w) : what(w) {}
    What what;
    MsgKind kind = MsgKind::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString caption;   // error box caption, input box title, file dialog title, dialog class name
    QString text;      // message text, input prompt, file name shown
    FileDialogOptions file;
    int helpContext = 0;
};

class ScriptedSeam final : public DialogSeam {
public:
    ScriptedSeam();  // installs itself
    ~ScriptedSeam() override; // restores the seam it replaced

    // Scripted answers, used in order, one per box of that kind.
    void answerMessage(MsgResult r) { messages_.push_back(r); }
    void answerInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
    void answerFile(std::optional<QString> name) { files_.push_back(std::move(name)); }
    // A dialog script gets the dialog (already shown, non-modally) and
    // returns the result the dialog ends with. It may type into the
    // dialog's fields and click its buttons.
    void answerDialog(std::function<int(QDialog*)> script) { dialogs_.push_back(std::move(script)); }
    void answerPrint(bool ok) { prints_.push_back(ok); }

    // Boxes of a kind with no answer left: a message box gets OK (or No),
    // an input box Cancel, a file dialog Cancel, a dialog Rejected; each
    // such fallback is counted in unanswered().
    int unanswered() const { return unanswered_; }

    const QList<Shown>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }
    // The texts of all message and error boxes, in order.
    QStringList messageTexts() const;
    bool pending() const;

    MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) override;
    void errorBox(const QString& caption, const QString& text) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt) override;
    std::optional<QString> fileDialog(const FileDialogOptions& options) override;
    int exec(QDialog* dialog) override;
    bool printDialog(QPrinter* printer, int helpContext) override;
    bool printerSetup(QPrinter* printer) override;
    void beep() override;

private:
    QList<Shown> shown_;
    std::deque<MsgResult> messages_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::function<int(QDialog*)>> dialogs_;
    std::deque<bool> prints_;
    int unanswered_ = 0;
};

// How a test's seam ended: the boxes it had no answer for, and whether
// answers were left over.
struct SeamEnd {
    int unanswered = 0;
    bool pending = false;
};

// Takes the test's seam away first thing in cleanup(), so that nothing after
// it, not even a failed check, can meet a real box; the seam it replaced is
// back.
SeamEnd endSeam(std::unique_ptr<ScriptedSeam>& seam);

} // namespace cko::test
