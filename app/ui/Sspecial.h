#pragma once
// The specialized search dialog: a box per property, a value per box, and
// the cooking time as an exact time, a range, an upper or a lower bound.
// Created once and reused: the texts and the time mode survive between
// showings, the boxes and the enabled states are reset at each showing.

#include "data/recipe_search.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cko {

class TSpecialSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSpecialSearchDlg(QWidget* parent = nullptr);

private:
    QLabel* TitleLabel = nullptr;
    QLabel* titleLabel2 = nullptr;
    QCheckBox* GroupCheckBox = nullptr;
    QCheckBox* CourseCheckBox = nullptr;
    QCheckBox* CuisineCheckBox = nullptr;
    QCheckBox* EffortCheckBox = nullptr;
    QCheckBox* TempCheckBox = nullptr;
    QCheckBox* ServesCheckBox = nullptr;
    QCheckBox* TotalCheckBox = nullptr;
    QComboBox* GroupComboBox = nullptr;
    QComboBox* CourseComboBox = nullptr;
    QComboBox* CuisineComboBox = nullptr;
    QComboBox* EffortComboBox = nullptr;
    QComboBox* TempComboBox = nullptr;
    QLineEdit* ServesEdit = nullptr;
    QGroupBox* GroupBox1 = nullptr;   // the divider between the columns
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel
    QPushButton* BitBtn3 = nullptr;   // Help
    QGroupBox* GroupBox = nullptr;    // the time frame
    QRadioButton* ExactButton = nullptr;
    QRadioButton* BetweenButton = nullptr;
    QRadioButton* LessButton = nullptr;
    QRadioButton* GreaterButton = nullptr;
    QLineEdit* ExactEdit = nullptr;
    QLineEdit* BetweenEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* BetweenEdit2 = nullptr;
    QLineEdit* LessEdit = nullptr;
    QLineEdit* GreaterEdit = nullptr;

public:

    // What the controls say now, read whether they are enabled or not.
    SpecialCriteria criteria() const;

    void FormActivate();
    void GroupCheckBoxClick();
    void CourseCheckBoxClick();
    void CuisineCheckBoxClick();
    void EffortCheckBoxClick();
    void TempCheckBoxClick();
    void ServesCheckBoxClick();
    void TotalCheckBoxClick();
    void ExactButtonClick();
    void BetweenButtonClick();
    void LessButtonClick();
    void GreaterButtonClick();
    void BitBtn1Click();
    // A character typed into a time edit, as its code (8 for backspace);
    // true when it may go in. A refused one is reported.
    bool EditKeyPress(QLineEdit* sender, int character);
    // The focus has left a time edit.
    void EditExit(QLineEdit* sender);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildDialog();
    bool isTimeEdit(const QObject* o) const;
    // The time mode of `button` when it is the selected one: its edits
    // usable, the first focused, the other modes' edits disabled.
    void selectTimeMode(QRadioButton* button);
};


} // namespace cko
