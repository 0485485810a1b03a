#include "ui/seam_desktop.h"

#include "ui/message_box.h"
#include "ui/help_access.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace cko {
namespace {

// Qt's own file dialog, so that it behaves the same on every desktop, with
// the checks the program asks for before a name is returned: the folder must
// exist, a name that does not exist is only returned after the create
// question, and (when saving) an existing one after the replace question.
class RecipeFileDialog final : public QFileDialog {
public:
    explicit RecipeFileDialog(const FileDialogOptions& options)
        : QFileDialog(ui::boxParent(), options.title), options_(options)
    {
        setObjectName(QStringLiteral("RecipeFileDialog"));
        setOption(QFileDialog::DontUseNativeDialog, true);
        // The program asks its own replace question below.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        setAcceptMode(options.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);
        setNameFilter(options.filter);
        setDefaultSuffix(options.defaultSuffix);
        if (!options.fileName.isEmpty())
            selectFile(options.fileName);
        if (options.helpContext) {
            setHelpContext(this, options.helpContext);
            if (auto* box = findChild<QDialogButtonBox*>()) {
                QPushButton* help = box->addButton(QDialogButtonBox::Help);
                help->setText(QStringLiteral("&Help"));
                help->setObjectName(QStringLiteral("HelpButton"));
                const int context = options.helpContext;
                connect(box, &QDialogButtonBox::helpRequested, this,
                        [context] { HelpRequest(HelpContext, static_cast<long>(context)); });
            }
        }
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo info(files.constFirst());
        if (info.isDir()) { // the dialog moves into it
            QFileDialog::accept();
            return;
        }
        if (!info.absoluteDir().exists()) {
            ask(QMessageBox::Warning, QStringLiteral("%1\nThe folder does not exist.\nCheck the name and try again.")
                                          .arg(QDir::toNativeSeparators(info.absolutePath())),
                false);
            return;
        }
        if (!info.exists() && options_.promptCreate
            && !ask(QMessageBox::Question,
                    QStringLiteral("%1\nThis file does not exist.\nCreate the file?").arg(info.fileName()), true))
            return;
        if (info.exists() && options_.promptReplace
            && !ask(QMessageBox::Warning,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()), true))
            return;
        QFileDialog::accept();
    }

private:
    bool ask(QMessageBox::Icon icon, const QString& text, bool yesNo)
    {
        return ui::runBox(icon, windowTitle(), text, yesNo) && yesNo;
    }

    FileDialogOptions options_;
};

} // namespace

std::optional<QString> DesktopSeam::fileDialog(const FileDialogOptions& options)
{
    RecipeFileDialog dialog(options);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace cko
