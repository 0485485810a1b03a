/*
 * Extends the shared entry dialog with a name box and accepts a recipe either typed in or filled
 * from a parsed paste. The name is handled here and the other fields are passed to the base class,
 * both when a field's control is looked up and when the record is stored. OK goes through a check
 * that the name is filled in, and resetForNextAdd readies the same dialog for another recipe.
 */
#include "ui/R_add.h"

#include "data/field_text.h"
#include "output/paste_parser.h"
#include "ui/dialog_support.h"
#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/hints.h"
#include "ui/memo.h"
#include "ui/seam.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cko {


TAddRecipeDlg::TAddRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent)
{
    setObjectName(QStringLiteral("AddRecipeDlg"));
    setWindowTitle(QStringLiteral("Add a Recipe"));
    setClientSize(667, 436);
    setHelpContext(this, help::AddDialog);

    NameEdit = makeEntryEdit(20, QString());
    NameLabel = makeLabel(QStringLiteral("&Name of Recipe"), NameEdit);
    setHint(NameEdit, QStringLiteral("Enter the name of the recipe here"));
    setHelpContext(NameEdit, help::NameField);
    ui::nameParts({CKO_NAMED(NameLabel), CKO_NAMED(NameEdit)});

    // The name takes the first row on the left, so the course moves one row down, to 8 + 24 = 32,
    // while the right-hand column still starts at 8.
    placeField(NameLabel, NameEdit, {{16, 8}, {160, 8, 145, 24}});
    placeControls(
        {
            .course = {{16, 32}, {160, 32, 145, 24}},
            .effort = {{16, 56}, {160, 56, 145, 24}},
            .serves = {{16, 80}, {160, 80, 49, 24}},
            .total = {{16, 104}, {160, 104, 49, 24}},
            .group = {{336, 8}, {440, 8, 145, 24}},
            .cuisine = {{336, 32}, {440, 32, 145, 24}},
            .temp = {{336, 56}, {440, 56, 145, 24}},
            .comment = {{336, 80}, {416, 80, 209, 24}},
            .ingredients = {{16, 128}, {8, 144, 297, 201}},
            .directions = {{336, 128}, {328, 144, 297, 201}},
            .ok = {144, 360, 89, 33},
            .cancel = {272, 360, 89, 33},
            .help = {400, 360, 89, 33},
        },
        {NameEdit});
    setHelpContext(AddHelpBitBtn, help::AddDialog);

    connect(AddOKBtn, &QPushButton::clicked, this, &TAddRecipeDlg::AddOKBtnClick);
}

// Lets the name be looked up by its RecordField like the inherited fields.
QWidget* TAddRecipeDlg::fieldControl(RecordField f) const
{
    return f == RecordField::Name ? NameEdit : TRecipeEntryDlg::fieldControl(f);
}

void TAddRecipeDlg::fill(const PastedRecipe& p)
{
    // A paste without a name leaves the name box as it is; the fields below are set in any case,
    // even from an empty string.
    if (p.name)
        setFieldText(RecordField::Name, *p.name);
    // Pairs each field with the member holding its text, so the loop below serves them all; a
    // further single-line field needs only a row here.
    const std::pair<RecordField, const QString PastedRecipe::*> pasted[] = {
        {RecordField::Course, &PastedRecipe::course}, {RecordField::Effort, &PastedRecipe::effort},
        {RecordField::Group, &PastedRecipe::group},   {RecordField::Cuisine, &PastedRecipe::cuisine},
        {RecordField::Temp, &PastedRecipe::temp},     {RecordField::Serves, &PastedRecipe::serves},
        {RecordField::Total, &PastedRecipe::total},   {RecordField::Comment, &PastedRecipe::comment},
    };
    for (const auto& [field, member] : pasted)
        setFieldText(field, p.*member);
    fillMemos(p.ingredients, p.directions);
}

void TAddRecipeDlg::storeInto(RecipeRecord& r, StoreFields which) const
{
    // The name is stored whatever `which` says. The cko:: is needed because the dialog's own
    // setFieldText, used in fill, hides the function that writes to a record.
    cko::setFieldText(r, RecordField::Name, NameEdit->text());
    TRecipeEntryDlg::storeInto(r, which);
}

void TAddRecipeDlg::resetForNextAdd()
{
    // setEditText changes only the text shown in the box and leaves its list of choices alone.
    for (const Choice list : kAllChoices)
        choiceBox(list)->setEditText(afterAddText(list));
    NameEdit->clear();
    TotalEdit->setText(QStringLiteral("0:00")); // sic: kept as the program shows it
    ServesEdit->setText(QStringLiteral("4"));
    CommentEdit->clear();
    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
}

void TAddRecipeDlg::FormActivate()
{
    NameEdit->setFocus(Qt::OtherFocusReason);
}

void TAddRecipeDlg::AddOKBtnClick()
{
    // accept() sets this result again when the name passes; on an empty name the result goes back
    // to 0 and the return comes before accept(), so the dialog stays open with its entries kept.
    setResult(QDialog::Accepted);
    if (NameEdit->text().isEmpty()) {
        showMessage(MsgKind::Information, QStringLiteral("Must Fill In Name"));
        setResult(0);
        return;
    }
    accept();
}

} // namespace cko
