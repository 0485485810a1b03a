#pragma once
// The About box: the program's picture, name and version. A double-click on
// the picture's top left corner opens the quiz.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace cko {

// An invisible control that takes double-clicks.
class TDblClickImage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

private:
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* ProductValue = nullptr;  // "Cookorum"
    QLabel* Version = nullptr;
    QLabel* VersionValue = nullptr;  // "1.50"
    TDblClickImage* Image = nullptr;
    QPushButton* OKButton = nullptr;

public:

    void FormActivate();
    void ImageDblClick();

    // The quiz that a double-click on the picture's corner opens.
    void setQuiz(QDialog* quiz) { quiz_ = quiz; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDialog* quiz_ = nullptr;
};


} // namespace cko
