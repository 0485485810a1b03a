/*
 * Lets the user pick a folder by typing its name or by selecting it in a tree. The edit field
 * holds the answer: a tree selection overwrites its text, while typing leaves the tree alone. OK
 * turns the text into an absolute path, asks before taking a folder that does not exist, and
 * stores the result in chosen_.
 */
#include "Seldir.h"

#include "setup_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TSelectDirDlg::TSelectDirDlg(const QString& startDir, QWidget* parent)
    : QDialog(parent), startDir_(QDir::cleanPath(QDir(startDir).absolutePath()))
{
    DirLabel = new QLabel(QStringLiteral("Directory &name:"), this);
    DirEdit = new QLineEdit(QDir::toNativeSeparators(startDir_), this);
    DirLabel->setBuddy(DirEdit);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    DirTree = new QTreeView(this);
    DirTree->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        DirTree->hideColumn(column);
    DirTree->header()->hide();
    const QModelIndex start = model_->index(startDir_);
    // Opens the ancestors only, so the start folder shows as a closed, selected row; the parent of
    // a top-level item is invalid, which ends the loop.
    for (QModelIndex up = start.parent(); up.isValid(); up = up.parent())
        DirTree->expand(up);
    DirTree->setCurrentIndex(start);
    // The folders are read in the background; the opening folder is in view
    // once its parent has been read.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& dir) {
        // The signal comes for every folder read, so others are passed over: with a start of
        // /opt/setup, loading /opt scrolls and loading /usr does not.
        if (startDir_.startsWith(dir) && DirTree->currentIndex().isValid())
            DirTree->scrollTo(DirTree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DirLabel);
    layout->addWidget(DirEdit);
    layout->addWidget(DirTree);
    layout->addLayout(buttons);
    resize(380, 360);

    connect(OKBtn, &QPushButton::clicked, this, &TSelectDirDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after setCurrentIndex, so the initial selection does not rewrite the edit field.
    connect(DirTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelectDirDlg::DirTreeCurrentChanged);
    DirEdit->setFocus();
}

QString TSelectDirDlg::resolvedName() const
{
    QString name = QDir::fromNativeSeparators(DirEdit->text());
    // Only the user's own home is expanded: ~/apps keeps its slash through mid(1), while ~other
    // stays an ordinary relative name.
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name = QDir::homePath() + name.mid(1);
    // A relative name counts from the start folder, not from the tree's selection: ../apps with a
    // start of /opt/setup gives /opt/apps. An absolute name is only cleaned.
    return QDir::cleanPath(QDir(startDir_).absoluteFilePath(name));
}

void TSelectDirDlg::OKBtnClick()
{
    if (DirEdit->text().isEmpty())
        return;
    const QString dir = resolvedName();
    if (!QFileInfo(dir).isDir()
        && setup::seam().message(setup::MsgKind::Confirm,
                                 QStringLiteral("The specified directory does not exist. Create it?"),
                                 setup::MsgButtons::YesNo)
               != setup::MsgResult::Yes)
        return;
    // Yes creates nothing here; the path is only recorded, and making the folder is left to the
    // caller.
    chosen_ = dir;
    accept();
}

void TSelectDirDlg::DirTreeCurrentChanged()
{
    const QString path = model_->filePath(DirTree->currentIndex());
    if (!path.isEmpty())
        DirEdit->setText(QDir::toNativeSeparators(path));
}
