#pragma once
// The Edit a Recipe dialog: the Add dialog's fields without the name. The
// Edit command fills it from the recipe and stores the changed fields back.

#include "ui/entry_dialog.h"

namespace cko {

class TEditRecipeDlg : public TRecipeEntryDlg {
    Q_OBJECT
public:
    explicit TEditRecipeDlg(QWidget* parent = nullptr);

    void FormActivate() override;
};


} // namespace cko
