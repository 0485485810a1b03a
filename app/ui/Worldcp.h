#pragma once
// The quiz behind the About box: the flags of three years' world cups in
// their four groups, and a guess at what they have in common.

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace cko {

class TWorldCup : public QDialog {
    Q_OBJECT
public:
    explicit TWorldCup(QWidget* parent = nullptr);

    // The window's result after the Answer button, which always closes it.
    static constexpr int ResultIgnore = 5;
    // The stored answer and the phrase a right answer reveals.
    static QString answer();
    static QString phrase();

private:
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "1987"
    QGroupBox* GroupBox2 = nullptr; // "1995"
    QGroupBox* GroupBox3 = nullptr; // "1991"
    QPushButton* BitBtn3 = nullptr; // "&Answer"
    QPushButton* BitBtn1 = nullptr; // "&Cancel"
    QPushButton* BitBtn2 = nullptr; // "&Help"

public:
    // The 48 flag pictures, box by box, group by group, left to right.
    QList<QLabel*> Flags;

    void BitBtn2Click();
    void BitBtn3Click();

protected:
    // The flags are painted when the window is first shown, not at start.
    void showEvent(QShowEvent* e) override;
};


} // namespace cko
