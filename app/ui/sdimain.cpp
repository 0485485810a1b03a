// The main window: its hint line and command states. Built, and laid out
// on resizing, in sdimain_build.cpp from the tables of sdimain_layout.h.
#include "ui/sdimain.h"

#include "ui/hints.h"
#include "ui/memo.h"
#include "ui/sdimain_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

namespace cko {

TRecipeForm* RecipeForm = nullptr;

TRecipeForm::TRecipeForm(QWidget* parent) : QMainWindow(parent)
{
    // The order matters: ShowHint uses hintLine_ unchecked, and the tracker installed by
    // FormCreate calls it, so the window's parts must exist first.
    buildWindow();
    FormCreate();
    // Files of recipes may be dropped on the window from a file manager.
    setAcceptDrops(true);
}

TRecipeForm::~TRecipeForm()
{
    // qApp is null once the application object is gone; there is then no filter left to remove.
    if (qApp)
        qApp->removeEventFilter(hintTracker_);
}

void TRecipeForm::FormCreate()
{
    hintTracker_ = installHintTracker(this, [this](const QString& hint) { ShowHint(hint); });
}

void TRecipeForm::ShowHint(const QString& hint)
{
    if (hintLine_->text() != hint)
        hintLine_->setText(hint);
}

void TRecipeForm::setSaveControls(bool enabled)
{
    SaveBtn->setEnabled(enabled);
    SaveItem->setEnabled(enabled);
}

void TRecipeForm::setOutputCommands(bool enabled)
{
    PrintBtn->setEnabled(enabled);
    Print->setEnabled(enabled);
    CopyToClipboard->setEnabled(enabled);
}

void TRecipeForm::setRecipeListCommands(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{EditBtn, DeleteBtn, SearchNameBtn, SearchIngredientBtn,
                                                      SpecialSearchBtn, DisplayAllBtn})
        w->setEnabled(enabled);
    // CopyalltoClipboard follows the list, not setOutputCommands: after recipesAdded it is enabled
    // while Print and CopyToClipboard are off.
    for (QAction* a : {EditRecipeItem, DeleteRecipeItem, ByNameItem, ByIngredientItem, SpecializedSearch,
                       DisplayAllRecipes, CopyalltoClipboard})
        a->setEnabled(enabled);
    if (enabled)
        setSaveControls(true);
}

// Call only once started() is true, as state() dereferences state_ unchecked.
void TRecipeForm::recipesAdded()
{
    state().Modified = true;
    setSaveControls(true);
    setOutputCommands(false);
    setRecipeListCommands(true);
    ClearSearchList();
    ClearDisplay();
}

void TRecipeForm::updateNumberEdit()
{
    // Before the start-up has created the state, the count shows as 0.
    showRecipeCount(state_ ? state_->RecipeList.count() : 0);
}

void TRecipeForm::showRecipeCount(qsizetype count)
{
    // The text goes in first, because placeRecipeCount lays out the labels for the count shown.
    NumberEdit->setText(QString::number(count));
    placeRecipeCount();
}

void TRecipeForm::ClearDisplay()
{
    // Each table entry holds a pointer to a label member, so a label added to the table is cleared
    // here too. The memos need clearLines, which also resets their changed-by-user flag.
    for (const layout::ValueLabel& v : layout::kValueLabels)
        (this->*v.member)->clear();
    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
}

// The window keeps ownership, so callers must not delete the result; later calls return the same
// printer with its settings.
QPrinter* TRecipeForm::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

} // namespace cko
