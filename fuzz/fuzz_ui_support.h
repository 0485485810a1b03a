#pragma once
// What the fuzz targets that drive the real windows share: one offscreen
// application for the whole run, and a seam that records the boxes instead
// of showing them (and answers the input box).

#include "ui/seam.h"

#include <QApplication>
#include <QStringList>
#include <optional>

namespace cko::fuzz {

class QuietSeam final : public DialogSeam {
public:
    QStringList boxes; // the text of every message and error box
    QString answer;    // what the input box is given

    MsgResult message(MsgKind, const QString& text, MsgButtons buttons) override
    {
        boxes << text;
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    void errorBox(const QString&, const QString& text) override { boxes << text; }
    std::optional<QString> inputBox(const QString&, const QString&) override { return answer; }
    std::optional<QString> fileDialog(const FileDialogOptions&) override { return std::nullopt; }
    int exec(QDialog*) override { return 0; }
    bool printDialog(QPrinter*, int) override { return false; }
    bool printerSetup(QPrinter*) override { return false; }
    void beep() override {}
};

// The application, made at the first call; the seam installed with it.
inline QuietSeam& startApplication(const char* name)
{
    static QuietSeam seam;
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    setSeam(&seam);
    return seam;
}

} // namespace cko::fuzz
