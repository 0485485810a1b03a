#include "ui/seam_desktop.h"

#include <QFileDialog>

namespace cko {

// Qt's own file dialog, so that it behaves the same on every desktop.
std::optional<QString> DesktopSeam::fileDialog(const FileDialogSpec& spec)
{
    QFileDialog dialog(nullptr, spec.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(spec.filter);
    dialog.setDefaultSuffix(spec.defaultSuffix);
    if (!spec.fileName.isEmpty())
        dialog.selectFile(spec.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace cko
