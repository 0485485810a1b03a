#pragma once
// The About box.

#include <QDialog>

namespace cko {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

extern TAboutBox* AboutBox;

} // namespace cko
