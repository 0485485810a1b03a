#pragma once
// Every modal box, the directory chooser and the start of the readme viewer
// go through this one seam. The installer uses the desktop's; a test
// installs a scripted one that answers and records what was shown.

#include <QString>
#include <QStringList>
#include <optional>

namespace setup {

enum class MsgKind { Warning, Error, Information, Confirm };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

class SetupSeam {
public:
    virtual ~SetupSeam() = default;

    // A message box of one of the four kinds ("Warning", "Error",
    // "Information", "Confirm") with "&OK" or "&Yes" and "&No".
    virtual MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) = 0;

    // The standard error box: stop symbol, OK, `caption` the program title,
    // `text` the error's message already followed by its full stop.
    virtual void errorBox(const QString& caption, const QString& text) = 0;

    // The directory chooser captioned `caption`, opening on `startDir`.
    // Gives the chosen folder as an absolute path (which need not exist
    // yet: the chooser has asked whether to create it), nothing when
    // cancelled.
    virtual std::optional<QString> chooseDirectory(const QString& caption, const QString& startDir) = 0;

    // Starts the desktop's viewer for text files on `path`, passed as one
    // argument, with no shell. Failures are not reported.
    virtual void showTextFile(const QString& path) = 0;
};

// The seam in use: the desktop's, unless a test has installed its own.
SetupSeam& seam();
// Installs `s` (not owned); nullptr restores the desktop's.
void setSeam(SetupSeam* s);

// The program and its arguments that show a text file: the desktop's
// opener for files (Notepad on Windows), the path as the one argument.
struct ViewerCommand {
    QString program;
    QStringList arguments;
};
ViewerCommand viewerCommand(const QString& path);

class DesktopSetupSeam final : public SetupSeam {
public:
    MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) override;
    void errorBox(const QString& caption, const QString& text) override;
    std::optional<QString> chooseDirectory(const QString& caption, const QString& startDir) override;
    void showTextFile(const QString& path) override;
};

} // namespace setup
