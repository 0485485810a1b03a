// The File commands: New, Open, Save, Save As and Exit, and the Exit
// question when the window is closed through its frame.
#include "ui/sdimain.h"

#include "data/recipe_file.h"
#include "ui/help_numbers.h"
#include "ui/progress.h"
#include "ui/seam.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLoggingCategory>

#include <new>
#include <optional>

namespace cko {

namespace {

// Why a recipe file could not be read or written: the boxes say only
// "Error reading input file" and "Error writing output file.", so the
// reason goes here, off unless asked for with
// QT_LOGGING_RULES="cookorum.file.info=true".
Q_LOGGING_CATEGORY(lcFile, "cookorum.file", QtWarningMsg)

void logFailure(const char* doing, const QString& fileName, const FileResult& result)
{
    qCInfo(lcFile).noquote().nospace() << doing << ' ' << fileName << ": " << result.reason();
}

// The Open and the Save dialog of a recipe file: the same dialog but for
// its title, filter, help and the question before a name that exists.
enum class RecipeDialog { Open, Save };

FileDialogOptions recipeFileDialog(RecipeDialog kind, const QString& fileName)
{
    const bool save = kind == RecipeDialog::Save;
    FileDialogOptions options;
    options.save = save;
    options.title = save ? QStringLiteral("Save a Recipe File") : QStringLiteral("Open a Recipe File");
    options.filter = save ? QStringLiteral("Recipe Files (*.ckz)") : QStringLiteral("Recipe File (*.ckz)");
    options.defaultSuffix = QStringLiteral("ckz");
    options.fileName = fileName;
    options.helpContext = save ? help::SaveDialog : help::OpenDialog;
    options.promptCreate = true;
    options.promptReplace = save;
    return options;
}

// The name chosen in a file dialog; nothing when it was cancelled. File
// names are used whole, however long.
std::optional<QString> chooseFile(const FileDialogOptions& options)
{
    std::optional<QString> name = seam().fileDialog(options);
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

void TRecipeForm::rememberFile(const QString& name, const FileStamp& stamp)
{
    rememberedName_ = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    rememberedStamp_ = stamp;
}

bool TRecipeForm::mayReplace(const QString& name)
{
    if (rememberedName_.isEmpty() || !rememberedStamp_.exists || QFileInfo(name).absoluteFilePath() != rememberedName_)
        return true;
    const FileStamp now = stampOf(name);
    if (!now.exists || now == rememberedStamp_)
        return true;
    return showMessage(MsgKind::Warning,
                       QStringLiteral("The recipe file %1 was changed by another program since it was opened. "
                                      "Replace it with this list?")
                           .arg(name),
                       MsgButtons::YesNo)
        == MsgResult::Yes;
}

bool TRecipeForm::readCurrentFile(const std::function<void()>& drop)
{
    RecipeState& s = *state_;
    rememberFile(QString(), {});
    try {
        return ProgressScope(this, s.CurrentFileName).run([&](const FileProgress& progress) {
            const FileResult result = ReadRecipeFile(s.CurrentFileName, s.RecipeList, progress);
            if (result)
                rememberFile(s.CurrentFileName, result.stamp);
            else
                logFailure("cannot read", s.CurrentFileName, result);
            return result.ok();
        });
    } catch (const std::bad_alloc&) {
        ReleaseAllRecipes(s.RecipeList);
        drop();
        throw;
    }
}

void TRecipeForm::NewitemClick()
{
    RecipeState& s = *state_;
    s.CurrentFileName.clear();
    rememberFile(QString(), {});
    s.Modified = false;
    setSaveControls(false);
    setOutputCommands(false);
    setRecipeListCommands(false);
    ClearSearchList();
    ClearDisplay();
    ReleaseAllRecipes(s.RecipeList);
    updateNumberEdit();
}

void TRecipeForm::OpenItemClick()
{
    RecipeState& s = *state_;
    if (const auto name = chooseFile(recipeFileDialog(RecipeDialog::Open, s.CurrentFileName))) {
        NewitemClick();
        s.CurrentFileName = *name;
        setRecipeListCommands(true);
        const auto drop = [this] {
            NewitemClick();
            DisplayAllRecipesClick();
        };
        if (!readCurrentFile(drop)) {
            showMessage(MsgKind::Error, QStringLiteral("Error reading input file"));
            NewitemClick();
        }
    }
    // Also after a cancelled dialog: browsing restarts from the first recipe.
    DisplayAllRecipesClick();
    updateNumberEdit();
}

void TRecipeForm::SaveItemClick()
{
    save();
}

void TRecipeForm::SaveAsClick()
{
    saveAs();
}

TRecipeForm::SaveOutcome TRecipeForm::save()
{
    RecipeState& s = *state_;
    SaveOutcome outcome = SaveOutcome::NothingToSave;
    if (s.RecipeList.empty() || !s.Modified) {
        // nothing to write
    } else if (s.CurrentFileName.isEmpty()) {
        outcome = saveAs();
    } else if (const auto name = chooseFile(recipeFileDialog(RecipeDialog::Save, s.CurrentFileName))) {
        s.CurrentFileName = *name;
        // Another writer of the file (the converter's merge) waits until
        // this list has replaced it; and a file another program changed
        // since it was read or written here is replaced only when the user
        // says so.
        const WriteLock lock(s.CurrentFileName);
        FileStamp written;
        if (!mayReplace(s.CurrentFileName)) {
            // Not saved: the list stays, and Exit keeps the program open
            // with it.
            outcome = SaveOutcome::Failed;
        } else if (ProgressScope(this, s.CurrentFileName).run([&](const FileProgress& progress) {
                       const FileResult result = WriteRecipeFile(s.CurrentFileName, s.RecipeList, progress);
                       if (!result)
                           logFailure("cannot write", s.CurrentFileName, result);
                       written = result.stamp;
                       return result.ok();
                   })) {
            s.Modified = false;
            setSaveControls(false);
            rememberFile(s.CurrentFileName, written);
            outcome = SaveOutcome::Saved;
        } else {
            // The old file is left as it was; the changes stay in memory.
            showMessage(MsgKind::Error, QStringLiteral("Error writing output file."));
            outcome = SaveOutcome::Failed;
        }
    } else {
        outcome = SaveOutcome::Cancelled;
    }
    updateNumberEdit();
    return outcome;
}

TRecipeForm::SaveOutcome TRecipeForm::saveAs()
{
    RecipeState& s = *state_;
    if (s.RecipeList.empty())
        return SaveOutcome::NothingToSave;
    const auto name = chooseFile(recipeFileDialog(RecipeDialog::Save, s.CurrentFileName));
    if (!name)
        return SaveOutcome::Cancelled;
    s.CurrentFileName = *name;
    s.Modified = true;
    setSaveControls(true);
    return save();
}

bool TRecipeForm::askSaveBeforeExit()
{
    RecipeState& s = *state_;
    if (!s.Modified)
        return true;
    const MsgResult answer = showMessage(MsgKind::Information,
                                         QStringLiteral("The recipe list has been modified.\rSave before existing?"), // sic: kept as the program shows it
                                         MsgButtons::YesNo);
    // A save that failed keeps the program running with its changes.
    if (answer == MsgResult::Yes && save() == SaveOutcome::Failed)
        return false;
    s.Modified = false;
    return true;
}

void TRecipeForm::ExitItemClick()
{
    if (!askSaveBeforeExit())
        return;
    exiting_ = true;
    close();
    exiting_ = false;
}

void TRecipeForm::closeEvent(QCloseEvent* e)
{
    // Closing through the frame asks the Exit question too, rather than
    // dropping unsaved changes without a word.
    if (!exiting_ && started() && state_->Modified) {
        bool close = true;
        runCommand([&] { close = askSaveBeforeExit(); });
        if (!close) {
            e->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(e);
}

} // namespace cko
