// Add, Edit, Delete and the Customize commands.
#include "ui/sdimain.h"

#include "data/ansi_text.h"
#include "data/errors.h"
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

template <int N>
void store(CountedString<N>& field, const QString& text)
{
    const QByteArray bytes = ansi::fromUnicode(text.left(N));
    field.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

template <int N>
QString textOf(const CountedString<N>& field)
{
    return ansi::toUnicode(field.view());
}

// Lines 1 .. count of a memo into a record's line slots (at most 40, each
// cut to 40 characters); slots beyond the count keep their bytes.
void storeLines(const Memo* memo, LeInt16& count, Line40* lines)
{
    const QStringList memoLines = memo->lines();
    const int n = std::min<int>(static_cast<int>(memoLines.size()), kMaxLines);
    count.set(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i)
        store(lines[i], memoLines.at(i));
}

void fillMemo(Memo* memo, int count, const Line40* lines)
{
    memo->clearLines();
    for (int i = 0; i < count; ++i)
        memo->appendLine(textOf(lines[i]));
    memo->clearUserModified();
}

} // namespace

void TRecipeForm::AddRecipeItemClick()
{
    TAddRecipeDlg* dlg = AddRecipeDlg;
    // 1. The dialog is shown as it stands.
    if (seam().exec(dlg) != QDialog::Accepted)
        return;
    RecipeState& s = state();
    // 2., 3.
    s.Modified = true;
    setSaveControls(true);
    setOutputCommands(false);
    setRecipeListCommands(true);
    ClearSearchList();
    ClearDisplay();
    // 4.
    RecordPtr r = newRecord();
    store(r->Name, dlg->NameEdit->text());
    store(r->Course, dlg->CourseComboBox->currentText());
    store(r->Group, dlg->GroupComboBox->currentText());
    store(r->Cuisine, dlg->CuisineComboBox->currentText());
    store(r->Effort, dlg->EffortComboBox->currentText());
    store(r->Temp, dlg->TempComboBox->currentText());
    store(r->Total, dlg->TotalEdit->text());
    store(r->Serves, dlg->ServesEdit->text());
    store(r->Comment, dlg->CommentEdit->text());
    storeLines(dlg->IngredientMemo, r->IngredientCount, r->Ingredients);
    storeLines(dlg->DirectionMemo, r->DirectionCount, r->Directions);
    // 5. The next Add starts from these texts ("Main" and "0:00" as they
    // have always been).
    dlg->CourseComboBox->setEditText(QStringLiteral("Main"));
    dlg->CuisineComboBox->setEditText(QStringLiteral("American"));
    dlg->GroupComboBox->setEditText(QStringLiteral("hors d'horvors"));
    dlg->EffortComboBox->setEditText(QStringLiteral("average"));
    dlg->TempComboBox->setEditText(QStringLiteral("warm"));
    dlg->NameEdit->clear();
    dlg->TotalEdit->setText(QStringLiteral("0:00"));
    dlg->ServesEdit->setText(QStringLiteral("4"));
    dlg->CommentEdit->clear();
    dlg->IngredientMemo->clearLines();
    dlg->DirectionMemo->clearLines();
    // 6., 7.
    InsertRecipe(s.RecipeList, std::move(r), askNameTaken);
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
    const QByteArray key = ansi::fromUnicode(name->left(20));
    const int at = FindRecipe(s.RecipeList, std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    if (at < 0) {
        showMessage(MsgKind::Information, QStringLiteral("That Recipe does not Exist."));
        return;
    }
    RecipeRecord* r = s.RecipeList.at(at);

    // 4. A line that does not fit ends the command here, before the dialog.
    TEditRecipeDlg* dlg = EditRecipeDlg;
    dlg->GroupComboBox->setEditText(textOf(r->Group));
    dlg->CourseComboBox->setEditText(textOf(r->Course));
    dlg->CuisineComboBox->setEditText(textOf(r->Cuisine));
    dlg->EffortComboBox->setEditText(textOf(r->Effort));
    dlg->TempComboBox->setEditText(textOf(r->Temp));
    dlg->TotalEdit->setText(textOf(r->Total));
    dlg->ServesEdit->setText(textOf(r->Serves));
    dlg->CommentEdit->setText(textOf(r->Comment));
    dlg->IngredientMemo->clearLines();
    dlg->DirectionMemo->clearLines();
    fillMemo(dlg->IngredientMemo, r->ingredientLines(), r->Ingredients);
    fillMemo(dlg->DirectionMemo, r->directionLines(), r->Directions);

    // 5., 6.
    if (seam().exec(dlg) == QDialog::Accepted) {
        s.Modified = true;
        setSaveControls(true);
        setOutputCommands(false);
        store(r->Group, dlg->GroupComboBox->currentText());
        store(r->Course, dlg->CourseComboBox->currentText());
        store(r->Cuisine, dlg->CuisineComboBox->currentText());
        store(r->Effort, dlg->EffortComboBox->currentText());
        store(r->Temp, dlg->TempComboBox->currentText());
        if (dlg->ServesEdit->isModified())
            store(r->Serves, dlg->ServesEdit->text());
        if (dlg->CommentEdit->isModified())
            store(r->Comment, dlg->CommentEdit->text());
        if (dlg->TotalEdit->isModified())
            store(r->Total, dlg->TotalEdit->text());
        if (dlg->IngredientMemo->userModified())
            storeLines(dlg->IngredientMemo, r->IngredientCount, r->Ingredients);
        if (dlg->DirectionMemo->userModified())
            storeLines(dlg->DirectionMemo, r->DirectionCount, r->Directions);
    }
    // 7.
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
        const QByteArray key = ansi::fromUnicode(name->left(20));
        const int at = FindRecipe(s.RecipeList, std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
        if (at < 0) {
            showMessage(MsgKind::Information, QStringLiteral("That recipe does not exist."));
        } else {
            s.Modified = true;
            setSaveControls(true);
            // SearchList is emptied in step 4 anyway; emptying it first means
            // it never refers to the released record.
            ClearSearchList();
            s.RecipeList.removeAt(at);
        }
    }
    // 4. Whatever happened above.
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

QComboBox* comboFor(TRecipeEntryDlg* dlg, const QString& section)
{
    if (section == QLatin1String("Course"))
        return dlg->CourseComboBox;
    if (section == QLatin1String("Effort"))
        return dlg->EffortComboBox;
    if (section == QLatin1String("Group"))
        return dlg->GroupComboBox;
    if (section == QLatin1String("Cuisine"))
        return dlg->CuisineComboBox;
    return dlg->TempComboBox;
}

// Asks for a word and adds it to a section of the settings file. The entry
// dialogs show it from the next start.
void AddChoiceItem(const SettingsFile& file, const QString& section, const QString& title, const QString& prompt)
{
    const std::optional<QString> text = seam().inputBox(title, prompt);
    if (!text || text->isEmpty())
        return;
    if (!addChoiceWord(file, section, text->left(kChoiceWordLength)))
        throw CommandError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(file.fileName())));
}

} // namespace

void TRecipeForm::LoadChoiceLists()
{
    settingsFile = std::make_shared<SettingsFile>(defaultSettingsPath());
    for (const QString& section : choiceSections()) {
        for (const QString& word : loadChoiceWords(*settingsFile, section)) {
            TRecipeEntryDlg::addChoice(comboFor(AddRecipeDlg, section), word);
            TRecipeEntryDlg::addChoice(comboFor(EditRecipeDlg, section), word);
        }
    }
}

void TRecipeForm::AddCuisineClick()
{
    AddChoiceItem(*settingsFile, QStringLiteral("Cuisine"), QStringLiteral("Add Cuisine"),
                  QStringLiteral("Enter the cuisine to add"));
}

void TRecipeForm::AddCourseClick()
{
    AddChoiceItem(*settingsFile, QStringLiteral("Course"), QStringLiteral("Add Course"),
                  QStringLiteral("Enter the course to add"));
}

void TRecipeForm::AddEffortClick()
{
    AddChoiceItem(*settingsFile, QStringLiteral("Effort"), QStringLiteral("Add Effort Level"),
                  QStringLiteral("Enter the effort level to add"));
}

void TRecipeForm::AddGroupClick()
{
    AddChoiceItem(*settingsFile, QStringLiteral("Group"), QStringLiteral("Add Group"),
                  QStringLiteral("Enter the Group to add"));
}

void TRecipeForm::AddTempClick()
{
    AddChoiceItem(*settingsFile, QStringLiteral("Temp"), QStringLiteral("Add Serving Temp"),
                  QStringLiteral("Enter the serving temp to add"));
}

} // namespace cko
