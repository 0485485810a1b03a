#pragma once
// The Edit a Recipe dialog.

#include <QDialog>

namespace cko {

class TEditRecipeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEditRecipeDlg(QWidget* parent = nullptr);
};

extern TEditRecipeDlg* EditRecipeDlg;

} // namespace cko
