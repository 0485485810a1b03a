/*
 * Extends the inherited recipe form with a name field and the steps around adding a recipe. A
 * paste can fill the fields; OK goes through AddOKBtnClick, which keeps the dialog open while the
 * name is empty. After acceptance storeInto copies the name itself and leaves the other fields to
 * the base class, and resetForNextAdd then prepares the same dialog for another recipe, so storing
 * must come before resetting.
 */
#include "ui/R_add.h"

#include "data/field_text.h"
#include "output/paste_parser.h"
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

TAddRecipeDlg* AddRecipeDlg = nullptr;

TAddRecipeDlg::TAddRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent)
{
    setWindowTitle(QStringLiteral("Add a Recipe"));
    setClientSize(667, 436);
    setHelpContext(this, help::AddDialog);

    // The edit is created first because makeLabel needs it as an argument.
    NameEdit = makeEntryEdit(20, QString());
    NameLabel = makeLabel(QStringLiteral("&Name of Recipe"), NameEdit);
    setHint(NameEdit, QStringLiteral("Enter the name of the recipe here"));
    setHelpContext(NameEdit, help::NameField);

    placeLabel(NameLabel, 16, 8);
    NameEdit->setGeometry(160, 8, 145, 24);
    // The name takes the first row, which moves the rest of the left column down by 24 pixels.
    placeLabel(CourseLabel, 16, 32);
    CourseComboBox->setGeometry(160, 32, 145, 24);
    placeLabel(EffortLabel, 16, 56);
    EffortComboBox->setGeometry(160, 56, 145, 24);
    placeLabel(ServesLabel, 16, 80);
    ServesEdit->setGeometry(160, 80, 49, 24);
    placeLabel(TotalLabel, 16, 104);
    TotalEdit->setGeometry(160, 104, 49, 24);
    placeLabel(GroupLabel, 336, 8);
    GroupComboBox->setGeometry(440, 8, 145, 24);
    placeLabel(CuisineLabel, 336, 32);
    CuisineComboBox->setGeometry(440, 32, 145, 24);
    placeLabel(tempLabel, 336, 56);
    TempComboBox->setGeometry(440, 56, 145, 24);
    placeLabel(CommentLabel, 336, 80);
    CommentEdit->setGeometry(416, 80, 209, 24);
    placeLabel(IngredientLabel, 16, 128);
    IngredientMemo->setGeometry(8, 144, 297, 201);
    placeLabel(DirectionLabel, 336, 128);
    DirectionMemo->setGeometry(328, 144, 297, 201);
    AddOKBtn->setGeometry(144, 360, 89, 33);
    AddCancelBitBtn->setGeometry(272, 360, 89, 33);
    AddHelpBitBtn->setGeometry(400, 360, 89, 33);
    setHelpContext(AddHelpBitBtn, help::AddDialog);

    QWidget* order[] = {NameEdit, CourseComboBox, EffortComboBox, ServesEdit, TotalEdit, GroupComboBox,
                        CuisineComboBox, TempComboBox, CommentEdit, IngredientMemo, DirectionMemo,
                        AddOKBtn, AddCancelBitBtn, AddHelpBitBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // OK is not tied to accept directly, because the name has to be checked first.
    connect(AddOKBtn, &QPushButton::clicked, this, &TAddRecipeDlg::AddOKBtnClick);
}

void TAddRecipeDlg::fill(const PastedRecipe& p)
{
    // A paste without a name leaves the text already in NameEdit; the fields below are set in
    // either case.
    if (p.name)
        setProgramText(NameEdit, *p.name);
    setProgramText(CourseComboBox, p.course);
    setProgramText(EffortComboBox, p.effort);
    setProgramText(GroupComboBox, p.group);
    setProgramText(CuisineComboBox, p.cuisine);
    setProgramText(TempComboBox, p.temp);
    setProgramText(ServesEdit, p.serves);
    setProgramText(TotalEdit, p.total);
    setProgramText(CommentEdit, p.comment);
    fillMemos(p.ingredients, p.directions);
}

void TAddRecipeDlg::storeInto(RecipeRecord& r, StoreFields which) const
{
    // The name is stored whatever `which` says; that choice is passed on for the base class's
    // fields.
    storeText(r.Name, NameEdit->text());
    TRecipeEntryDlg::storeInto(r, which);
}

void TAddRecipeDlg::resetForNextAdd()
{
    // setEditText changes the shown text and leaves the items of the list alone.
    for (const Choice list : {Choice::Course, Choice::Cuisine, Choice::Group, Choice::Effort, Choice::Temp})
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
    // setResult records a code without closing the dialog. With an empty name the code goes back
    // to 0 and the user can go on typing; otherwise accept sets Accepted again and closes. The
    // text is not trimmed, so a single blank counts as filled in.
    setResult(QDialog::Accepted);
    if (NameEdit->text().isEmpty()) {
        showMessage(MsgKind::Information, QStringLiteral("Must Fill In Name"));
        setResult(0);
        return;
    }
    accept();
}

} // namespace cko
