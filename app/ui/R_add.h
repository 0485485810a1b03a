#pragma once
// The Add a Recipe dialog. The paste fills it, the Add command stores it
// into the new recipe after OK and resets it for the next Add.

#include "ui/entry_dialog.h"

namespace cko {

struct PastedRecipe;

class TAddRecipeDlg : public TRecipeEntryDlg {
    Q_OBJECT
public:
    explicit TAddRecipeDlg(QWidget* parent = nullptr);

private:
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;

public:

    using TRecipeEntryDlg::fill;
    // The fields from a pasted recipe (the name only when the paste has
    // one); see TRecipeEntryDlg::fill.
    void fill(const PastedRecipe& p);
    // Includes the name.
    void storeInto(RecipeRecord& r, StoreFields which) const override;
    QWidget* fieldControl(RecordField f) const override;
    // After a confirmed Add: the texts the next Add starts from.
    void resetForNextAdd();

    void FormActivate() override;
    void AddOKBtnClick();
};


} // namespace cko
