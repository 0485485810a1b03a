/*
 * Plays the user wherever the program asks through the dialog seam. Each call first records a
 * Shown entry, then takes the front answer from the queue for its kind, or falls back to a
 * refusing or neutral result when that queue is empty. Seams register themselves in a shared list
 * while they live, and the newest one alive is the one in place.
 */
#include "scripted_seam.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace cko::test {
namespace {

// The scripted seams alive, newest last, and the seam that was in place
// before the first of them. A test may make the next seam before the last
// one goes (`seam_ = std::make_unique<ScriptedSeam>()`), so the seams need
// not go in the order they came.
std::vector<ScriptedSeam*>& installed()
{
    static std::vector<ScriptedSeam*> seams;
    return seams;
}
DialogSeam* g_before = nullptr;

} // namespace

ScriptedSeam::ScriptedSeam()
{
    // Only the first seam saves what was there before; a later one would save a scripted seam that
    // may be gone by the time it is put back.
    if (installed().empty())
        g_before = &seam();
    installed().push_back(this);
    setSeam(this);
}

ScriptedSeam::~ScriptedSeam()
{
    auto& seams = installed();
    seams.erase(std::remove(seams.begin(), seams.end(), this), seams.end());
    // With A made before B, destroying A leaves B in place, and destroying B then brings back
    // g_before.
    setSeam(seams.empty() ? g_before : seams.back());
}

SeamEnd endSeam(std::unique_ptr<ScriptedSeam>& seam)
{
    SeamEnd end;
    if (seam) {
        // Both values are read before reset() destroys the seam. A null pointer gives the
        // defaults, so a second call does no harm.
        end.unanswered = seam->unanswered();
        end.pending = seam->pending();
        seam.reset();
    }
    return end;
}

QStringList ScriptedSeam::messageTexts() const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.what == Shown::What::Message || s.what == Shown::What::ErrorBox)
            out << s.text;
    return out;
}

bool ScriptedSeam::pending() const
{
    return !messages_.empty() || !inputs_.empty() || !files_.empty() || !dialogs_.empty() || !prints_.empty();
}

MsgResult ScriptedSeam::message(MsgKind kind, const QString& text, MsgButtons buttons)
{
    Shown s(Shown::What::Message);
    s.kind = kind;
    s.buttons = buttons;
    s.text = text;
    shown_ << s;
    if (messages_.empty()) {
        // Only a Yes/No box counts as unanswered; a box with just OK leaves nothing to decide.
        if (buttons == MsgButtons::YesNo)
            ++unanswered_;
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    const MsgResult r = messages_.front();
    messages_.pop_front();
    return r;
}

void ScriptedSeam::errorBox(const QString& caption, const QString& text)
{
    Shown s(Shown::What::ErrorBox);
    s.caption = caption;
    s.text = text;
    shown_ << s;
}

std::optional<QString> ScriptedSeam::inputBox(const QString& title, const QString& prompt)
{
    Shown s(Shown::What::InputBox);
    s.caption = title;
    s.text = prompt;
    shown_ << s;
    if (inputs_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    std::optional<QString> r = std::move(inputs_.front());
    inputs_.pop_front();
    // The real box takes at most 255 characters.
    if (r)
        r = r->left(255);
    return r;
}

std::optional<QString> ScriptedSeam::fileDialog(const FileDialogOptions& options)
{
    Shown s(Shown::What::FileDialog);
    s.caption = options.title;
    s.text = options.fileName;
    s.file = options;
    s.helpContext = options.helpContext;
    shown_ << s;
    if (files_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // A scripted cancel is an entry without a value. It returns the same as an empty queue but is
    // not counted as unanswered.
    const bool cancelled = !files_.front().has_value();
    const QString name = files_.front().value_or(QString());
    files_.pop_front();
    if (cancelled)
        return std::nullopt;
    return name;
}

int ScriptedSeam::exec(QDialog* dialog)
{
    Shown s(Shown::What::Dialog);
    s.caption = QString::fromLatin1(dialog->metaObject()->className());
    s.text = dialog->windowTitle();
    shown_ << s;
    if (dialogs_.empty()) {
        ++unanswered_;
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a dialog opened from inside the script gets the next
    // script and not this one again.
    auto script = std::move(dialogs_.front());
    dialogs_.pop_front();
    // Shown as the real exec() would show it, so activation handlers run
    // and focus moves; the script then plays the user.
    dialog->setResult(0);
    dialog->show();
    QCoreApplication::processEvents();
    const int r = script(dialog);
    // Hidden even when the script left it open. The script's return value is the result, whatever
    // the dialog itself holds.
    dialog->hide();
    return r;
}

bool ScriptedSeam::printDialog(QPrinter*, int helpContext)
{
    Shown s(Shown::What::PrintDialog);
    s.helpContext = helpContext;
    shown_ << s;
    if (prints_.empty()) {
        ++unanswered_;
        return false;
    }
    const bool r = prints_.front();
    prints_.pop_front();
    return r;
}

bool ScriptedSeam::printerSetup(QPrinter*)
{
    shown_ << Shown(Shown::What::PrinterSetup);
    // Shares the queue of printDialog(), so answers for the two must be given in the order the
    // boxes come up.
    if (prints_.empty()) {
        ++unanswered_;
        return false;
    }
    const bool r = prints_.front();
    prints_.pop_front();
    return r;
}

void ScriptedSeam::beep()
{
    shown_ << Shown(Shown::What::Beep);
}

} // namespace cko::test
