#include "ui/entry_dialog.h"

#include <QComboBox>

namespace cko {

TRecipeEntryDlg::TRecipeEntryDlg(QWidget* parent) : QDialog(parent) {}

void TRecipeEntryDlg::addChoice(QComboBox* box, const QString& word)
{
    int i = 0;
    while (i < box->count() && QString::compare(box->itemText(i), word, Qt::CaseInsensitive) <= 0)
        ++i;
    box->insertItem(i, word);
}

void TRecipeEntryDlg::TotalEditExit() {}
void TRecipeEntryDlg::ServesEditChange() {}
void TRecipeEntryDlg::ServesEditExit() {}

} // namespace cko
