#pragma once
// The directory chooser: a tree of the folders on disk and a field for the
// folder's name. A name that does not exist is offered for creation.

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TSelectDirDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDirDlg(const QString& startDir, QWidget* parent = nullptr);

    // The chosen folder, absolute and clean; valid once accepted.
    QString directory() const { return chosen_; }

    // The folder the typed name stands for: relative names count from the
    // folder the chooser opened on, "~" is the home folder.
    QString resolvedName() const;

    QLabel* DirLabel = nullptr;
    QLineEdit* DirEdit = nullptr;
    QTreeView* DirTree = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKBtnClick();

private:
    void DirTreeCurrentChanged();

    QFileSystemModel* model_ = nullptr;
    QString startDir_;
    QString chosen_;
};
