#pragma once
// The question asked when a new recipe's name is already taken.

#include <QDialog>

namespace cko {

class Toverwt : public QDialog {
    Q_OBJECT
public:
    explicit Toverwt(QWidget* parent = nullptr);
};

extern Toverwt* overwt;

} // namespace cko
