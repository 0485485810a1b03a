#pragma once
// The specialized search dialog.

#include <QDialog>

namespace cko {

class TSpecialSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSpecialSearchDlg(QWidget* parent = nullptr);
};

extern TSpecialSearchDlg* SpecialSearchDlg;

} // namespace cko
