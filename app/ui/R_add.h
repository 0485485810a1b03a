#pragma once
// The Add a Recipe dialog. The Add command and the paste fill it through its
// named controls and read them back after OK.

#include "ui/entry_dialog.h"

namespace cko {

class TAddRecipeDlg : public TRecipeEntryDlg {
    Q_OBJECT
public:
    explicit TAddRecipeDlg(QWidget* parent = nullptr);

    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;

    void FormActivate() override;
    void AddOKBtnClick();
};

extern TAddRecipeDlg* AddRecipeDlg;

} // namespace cko
