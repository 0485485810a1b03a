#pragma once
// What the two recipe entry dialogs share: the fields, their checks and the
// buttons. The dialogs place them as each lays them out.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cko {

class Memo;

class TRecipeEntryDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRecipeEntryDlg(QWidget* parent = nullptr);

    QLabel* CourseLabel = nullptr;
    QComboBox* CourseComboBox = nullptr;
    QLabel* EffortLabel = nullptr;
    QComboBox* EffortComboBox = nullptr;
    QLabel* ServesLabel = nullptr;
    QLineEdit* ServesEdit = nullptr;   // isModified() is the changed-by-user flag
    QLabel* TotalLabel = nullptr;
    QLineEdit* TotalEdit = nullptr;
    QLabel* GroupLabel = nullptr;
    QComboBox* GroupComboBox = nullptr;
    QLabel* CuisineLabel = nullptr;
    QComboBox* CuisineComboBox = nullptr;
    QLabel* tempLabel = nullptr;
    QComboBox* TempComboBox = nullptr;
    QLabel* CommentLabel = nullptr;
    QLineEdit* CommentEdit = nullptr;
    QLabel* IngredientLabel = nullptr;
    Memo* IngredientMemo = nullptr;
    QLabel* DirectionLabel = nullptr;
    Memo* DirectionMemo = nullptr;
    QPushButton* AddOKBtn = nullptr;
    QPushButton* AddCancelBitBtn = nullptr;
    QPushButton* AddHelpBitBtn = nullptr;

    // Adds a word to a combo box at its alphabetical place (case ignored).
    static void addChoice(QComboBox* box, const QString& word);

    virtual void FormActivate() = 0;
    void TotalEditExit();
    void ServesEditChange();
    void ServesEditExit();
};

} // namespace cko
