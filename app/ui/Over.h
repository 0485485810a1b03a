#pragma once
// The question asked when a new recipe's name is already taken.

#include "data/recipe_list.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace cko {

class Toverwt : public QDialog {
    Q_OBJECT
public:
    // The dialog's results, as the buttons give them.
    static constexpr int ResultYes = 6;   // "&Add New"
    static constexpr int ResultRetry = 4; // "&Replace Old"

    explicit Toverwt(QWidget* parent = nullptr);

private:
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* AddNewBtn = nullptr;
    QPushButton* ReplaceBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

public:

protected:
    void showEvent(QShowEvent* e) override;
};


// Shows the dialog through the seam: Retry means replace the old recipe,
// every other way of closing it means add a new one. InsertRecipe's
// question.
NameTaken askNameTaken(Toverwt* dialog);

} // namespace cko
