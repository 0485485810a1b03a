#pragma once
// The Add a Recipe dialog.

#include <QDialog>

namespace cko {

class TAddRecipeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddRecipeDlg(QWidget* parent = nullptr);
};

extern TAddRecipeDlg* AddRecipeDlg;

} // namespace cko
