// Add, Edit, Delete and the Customize commands.
#include "ui/sdimain.h"

#include "data/errors.h"
#include "data/field_text.h"
#include "settings/choice_lists.h"
#include "settings/settings_file.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/memo.h"
#include "ui/seam.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace cko {
namespace {

// The place of the last recipe of a typed name, as the list's search
// compares names (the name's record bytes); -1 when there is none.
int findTypedName(const RecipeList& list, const QString& name)
{
    const QByteArray key = fieldBytes(name, Name20::capacity);
    return FindRecipe(list, std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
}

} // namespace

void TRecipeForm::AddRecipeItemClick()
{
    TAddRecipeDlg* dlg = AddRecipeDlg;
    // The dialog is shown as it stands: as the last Add left it, or filled
    // by the paste.
    if (seam().exec(dlg) != QDialog::Accepted)
        return;
    RecipeState& s = state();
    recipesAdded();
    // The new recipe takes every field of the dialog.
    RecordPtr r = newRecord();
    dlg->storeInto(*r, StoreFields::All);
    // The next Add starts from the Add dialog's own texts.
    dlg->resetForNextAdd();
    // The recipe takes its place in the list (asking when the name is
    // taken), and the count is shown.
    InsertRecipe(s.RecipeList, std::move(r), [this] { return askNameTaken(overwt); });
    updateNumberEdit();
}

void TRecipeForm::EditRecipeItemClick()
{
    RecipeState& s = state();
    if (s.RecipeList.empty())
        return;
    const std::optional<QString> name =
        seam().inputBox(QStringLiteral("Edit a Recipe"), QStringLiteral("Enter the recipe name to edit"));
    if (!name)
        return;
    const int at = findTypedName(s.RecipeList, *name);
    if (at < 0) {
        showMessage(MsgKind::Information,
                    QStringLiteral("That Recipe does not Exist.")); // sic: kept as the program shows it
        return;
    }
    RecipeRecord* r = s.RecipeList.at(at);

    // The dialog shows the recipe; a line that does not fit ends the
    // command here, before the dialog.
    TEditRecipeDlg* dlg = EditRecipeDlg;
    dlg->fill(*r);

    // OK stores the combo boxes and the fields the user changed; the
    // list is marked changed even when nothing was.
    if (seam().exec(dlg) == QDialog::Accepted) {
        s.Modified = true;
        setSaveControls(true);
        setOutputCommands(false);
        dlg->storeInto(*r, StoreFields::Changed);
    }
    // OK or Cancel, the search list and the display are emptied.
    ClearSearchList();
    ClearDisplay();
}

void TRecipeForm::DeleteRecipeItemClick()
{
    RecipeState& s = state();
    if (s.RecipeList.empty())
        return;
    const std::optional<QString> name =
        seam().inputBox(QStringLiteral("Delete a Recipe"), QStringLiteral("Enter the recipe name to delete"));
    if (name) {
        const int at = findTypedName(s.RecipeList, *name);
        if (at < 0) {
            showMessage(MsgKind::Information, QStringLiteral("That recipe does not exist."));
        } else {
            s.Modified = true;
            setSaveControls(true);
            // SearchList is emptied below anyway; emptying it first means
            // it never refers to the released record.
            ClearSearchList();
            s.RecipeList.removeAt(at);
        }
    }
    // Whatever happened above, the commands follow what the list holds now.
    if (!s.RecipeList.empty()) {
        setSaveControls(true);
        s.Modified = true;
        setRecipeListCommands(true);
    } else {
        setSaveControls(false);
        s.Modified = false;
        setRecipeListCommands(false);
    }
    updateNumberEdit();
    ClearDisplay();
    setOutputCommands(false);
    ClearSearchList();
}

// ------------------------------------------------------------ choice lists

namespace {

// The box each list's Add command shows.
struct ChoiceAddBox {
    const char* title;
    const char* prompt;
};

ChoiceAddBox addBoxOf(Choice list)
{
    switch (list) {
    case Choice::Course: return {"Add Course", "Enter the course to add"};
    case Choice::Effort: return {"Add Effort Level", "Enter the effort level to add"};
    case Choice::Group: return {"Add Group", "Enter the Group to add"};
    case Choice::Cuisine: return {"Add Cuisine", "Enter the cuisine to add"};
    case Choice::Temp: break;
    }
    return {"Add Serving Temp", "Enter the serving temp to add"};
}

// Asks for a word and adds it to the list's section of the settings file.
// The entry dialogs show it from the next start.
void AddChoiceItem(const SettingsFile& file, Choice list)
{
    const ChoiceAddBox box = addBoxOf(list);
    const std::optional<QString> text = seam().inputBox(QString::fromLatin1(box.title), QString::fromLatin1(box.prompt));
    if (!text || text->isEmpty())
        return;
    if (!addChoiceWord(file, choiceSection(list), text->left(kChoiceWordLength)))
        throw CommandError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(file.fileName())));
}

} // namespace

void TRecipeForm::LoadChoiceLists()
{
    settingsFile = std::make_shared<SettingsFile>(defaultSettingsPath());
    // One reading of the file for the five lists (in the order of
    // choiceSections(), which is the order of Choice).
    const std::array<QStringList, 5> words = loadAllChoiceWords(*settingsFile);
    for (const Choice list : kAllChoices) {
        TRecipeEntryDlg::addChoices({AddRecipeDlg->choiceBox(list), EditRecipeDlg->choiceBox(list)},
                                    words[static_cast<std::size_t>(list)]);
    }
}

void TRecipeForm::AddCuisineClick() { AddChoiceItem(*settingsFile, Choice::Cuisine); }
void TRecipeForm::AddCourseClick() { AddChoiceItem(*settingsFile, Choice::Course); }
void TRecipeForm::AddEffortClick() { AddChoiceItem(*settingsFile, Choice::Effort); }
void TRecipeForm::AddGroupClick() { AddChoiceItem(*settingsFile, Choice::Group); }
void TRecipeForm::AddTempClick() { AddChoiceItem(*settingsFile, Choice::Temp); }

} // namespace cko
