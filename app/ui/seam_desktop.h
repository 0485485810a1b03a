#pragma once
// The desktop's side of the dialog seam. Its members are defined where the
// boxes they show are built: seam_desktop.cpp (message, error and input boxes),
// seam_files.cpp (file dialogs), seam_print.cpp (print dialogs).

#include "ui/seam.h"

namespace cko {

class DesktopSeam final : public DialogSeam {
public:
    MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons) override;
    void errorBox(const QString& caption, const QString& text) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt) override;
    std::optional<QString> fileDialog(const FileDialogOptions& options) override;
    int exec(QDialog* dialog) override;
    bool printDialog(QPrinter* printer, int helpContext) override;
    bool printerSetup(QPrinter* printer) override;
    void beep() override;
};

} // namespace cko
