/*
 * Arranges the entry controls inherited from TRecipeEntryDlg as an editing form. The constructor
 * makes no control of its own: it places the existing ones in two columns, gives them help topics
 * and a tab order, and ties OK straight to accept. Since it uses the inherited pointers at once,
 * the base constructor must have created the controls before this body runs.
 */
#include "ui/Edit_rec.h"

#include "ui/help_access.h"
#include "ui/help_numbers.h"
#include "ui/memo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cko {

TEditRecipeDlg* EditRecipeDlg = nullptr;

TEditRecipeDlg::TEditRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent)
{
    setWindowTitle(QStringLiteral("Edit a Recipe"));
    setClientSize(668, 468);
    setHelpContext(this, help::EditDialog);

    // A label shares the top of its field, and rows are 24 pixels apart. The memos end at 120 +
    // 257 = 377, which leaves 15 pixels above the buttons.
    placeLabel(CourseLabel, 16, 8);
    CourseComboBox->setGeometry(160, 8, 145, 24);
    placeLabel(EffortLabel, 16, 32);
    EffortComboBox->setGeometry(160, 32, 145, 24);
    placeLabel(ServesLabel, 16, 56);
    ServesEdit->setGeometry(160, 56, 49, 24);
    placeLabel(TotalLabel, 16, 80);
    TotalEdit->setGeometry(160, 80, 49, 24);
    placeLabel(GroupLabel, 336, 8);
    GroupComboBox->setGeometry(448, 8, 145, 24);
    placeLabel(CuisineLabel, 336, 32);
    CuisineComboBox->setGeometry(448, 32, 145, 24);
    placeLabel(tempLabel, 336, 56);
    TempComboBox->setGeometry(448, 56, 145, 24);
    placeLabel(CommentLabel, 336, 80);
    CommentEdit->setGeometry(416, 80, 209, 24);
    placeLabel(IngredientLabel, 16, 104);
    IngredientMemo->setGeometry(8, 120, 297, 257);
    placeLabel(DirectionLabel, 336, 104);
    DirectionMemo->setGeometry(328, 120, 297, 257);
    AddOKBtn->setGeometry(144, 392, 89, 33);
    AddCancelBitBtn->setGeometry(272, 392, 89, 33);
    AddHelpBitBtn->setGeometry(400, 392, 89, 33);

    // This dialog's serving-temperature box shares the number-served topic.
    setHelpContext(TempComboBox, help::ServesField);
    setHelpContext(AddHelpBitBtn, help::EditDialog);

    QWidget* order[] = {CourseComboBox, EffortComboBox, ServesEdit, TotalEdit, GroupComboBox,
                        CuisineComboBox, TempComboBox, CommentEdit, IngredientMemo, DirectionMemo,
                        AddOKBtn, AddCancelBitBtn, AddHelpBitBtn};
    // Each call links one neighbouring pair, so the 13 controls need 12 calls, made from first to
    // last to form one chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The OK button has no check of its own.
    connect(AddOKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TEditRecipeDlg::FormActivate()
{
    CourseComboBox->setFocus(Qt::OtherFocusReason);
}

} // namespace cko
