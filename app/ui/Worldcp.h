#pragma once
// The quiz behind the About box.

#include <QDialog>

namespace cko {

class TWorldCup : public QDialog {
    Q_OBJECT
public:
    explicit TWorldCup(QWidget* parent = nullptr);
};

extern TWorldCup* WorldCup;

} // namespace cko
