/*
 * Turns the shared recipe entry dialog into its editing form: the constructor sets the positions
 * and help topics of controls the base class owns, and lets OK close the dialog with Accepted. It
 * adds no field and copies no recipe data itself.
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


TEditRecipeDlg::TEditRecipeDlg(QWidget* parent) : TRecipeEntryDlg(parent)
{
    setObjectName(QStringLiteral("EditRecipeDlg"));
    setWindowTitle(QStringLiteral("Edit a Recipe"));
    setClientSize(668, 468);
    setHelpContext(this, help::EditDialog);

    // The memos end at 120 + 257 = 377, which leaves 15 pixels above the buttons at 392; a taller
    // memo needs the buttons moved too.
    placeControls({
        .course = {{16, 8}, {160, 8, 145, 24}},
        .effort = {{16, 32}, {160, 32, 145, 24}},
        .serves = {{16, 56}, {160, 56, 49, 24}},
        .total = {{16, 80}, {160, 80, 49, 24}},
        .group = {{336, 8}, {448, 8, 145, 24}},
        .cuisine = {{336, 32}, {448, 32, 145, 24}},
        .temp = {{336, 56}, {448, 56, 145, 24}},
        .comment = {{336, 80}, {416, 80, 209, 24}},
        .ingredients = {{16, 104}, {8, 120, 297, 257}},
        .directions = {{336, 104}, {328, 120, 297, 257}},
        .ok = {144, 392, 89, 33},
        .cancel = {272, 392, 89, 33},
        .help = {400, 392, 89, 33},
    });

    // This dialog's serving-temperature box shares the number-served topic.
    setHelpContext(TempComboBox, help::ServesField);
    setHelpContext(AddHelpBitBtn, help::EditDialog);

    // The OK button has no check of its own.
    connect(AddOKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Starts at the course, since this form has no name box.
void TEditRecipeDlg::FormActivate()
{
    CourseComboBox->setFocus(Qt::OtherFocusReason);
}

} // namespace cko
