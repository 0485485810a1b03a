/*
 * Replaces the installer's dialogs with a recorder that answers from queues filled beforehand by
 * the test. A call is appended to one common list first, so the order across kinds of box is kept,
 * and then takes the front answer of its own queue. Error boxes and the viewer return nothing and
 * need no answer.
 */
#include "scripted_setup_seam.h"

#include <QtGlobal>

namespace setup::test {

QList<Shown> ScriptedSetupSeam::shownOf(Shown::What what) const
{
    QList<Shown> result;
    for (const Shown& s : shown_)
        if (s.what == what)
            result.append(s);
    return result;
}

QStringList ScriptedSetupSeam::viewed() const
{
    QStringList result;
    for (const Shown& s : shownOf(Shown::What::Viewer))
        result.append(s.text);
    return result;
}

MsgResult ScriptedSetupSeam::message(MsgKind kind, const QString& text, MsgButtons buttons)
{
    Shown s;
    s.what = Shown::What::Message;
    s.kind = kind;
    s.buttons = buttons;
    s.text = text;
    shown_.append(s);
    // With no answer queued the call still returns, with Ok for an Ok box and No for other button
    // sets, and the count lets the test fail later.
    if (messages_.empty()) {
        ++unanswered_;
        qWarning("unscripted message box: %s", qPrintable(text));
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    const MsgResult r = messages_.front();
    messages_.pop_front();
    return r;
}

void ScriptedSetupSeam::errorBox(const QString& caption, const QString& text)
{
    Shown s;
    s.what = Shown::What::ErrorBox;
    s.kind = MsgKind::Error;
    s.caption = caption;
    s.text = text;
    shown_.append(s);
}

std::optional<QString> ScriptedSetupSeam::chooseDirectory(const QString& caption, const QString& startDir)
{
    Shown s;
    s.what = Shown::What::Chooser;
    s.caption = caption;
    s.text = startDir;
    shown_.append(s);
    if (choosers_.empty()) {
        ++unanswered_;
        qWarning("unscripted directory chooser");
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel and is not counted as unanswered. Both values are read
    // before pop_front() destroys the element.
    const bool cancelled = !choosers_.front().has_value();
    const QString name = choosers_.front().value_or(QString());
    choosers_.pop_front();
    if (cancelled)
        return std::nullopt;
    return name;
}

void ScriptedSetupSeam::showTextFile(const QString& path)
{
    Shown s;
    s.what = Shown::What::Viewer;
    s.text = path;
    shown_.append(s);
}

} // namespace setup::test
