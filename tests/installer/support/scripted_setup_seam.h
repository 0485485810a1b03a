#pragma once
// A seam for the installer's tests: every box, the directory chooser and
// the viewer start are recorded and answered from scripted queues. A box
// with no answer left fails loudly instead of hanging the test.

#include "setup_seam.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

namespace setup::test {

struct Shown {
    enum class What { Message, ErrorBox, Chooser, Viewer };
    What what = What::Message;
    MsgKind kind = MsgKind::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString caption;  // error box caption, chooser caption
    QString text;     // message text, chooser start folder, viewer path
};

class ScriptedSetupSeam final : public SetupSeam {
public:
    ScriptedSetupSeam() { setSeam(this); }
    ~ScriptedSetupSeam() override { setSeam(nullptr); }

    void answerMessage(MsgResult r) { messages_.push_back(r); }
    void answerChooser(std::optional<QString> dir) { choosers_.push_back(std::move(dir)); }

    // Boxes shown with no answer left (answered OK or No, a chooser
    // cancelled).
    int unanswered() const { return unanswered_; }
    const QList<Shown>& shown() const { return shown_; }
    QList<Shown> shownOf(Shown::What what) const;
    // Paths the viewer was started on.
    QStringList viewed() const;

    MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) override;
    void errorBox(const QString& caption, const QString& text) override;
    std::optional<QString> chooseDirectory(const QString& caption, const QString& startDir) override;
    void showTextFile(const QString& path) override;

private:
    QList<Shown> shown_;
    std::deque<MsgResult> messages_;
    std::deque<std::optional<QString>> choosers_;
    int unanswered_ = 0;
};

} // namespace setup::test
