// The main window: layout, hints, resizing, command states, start-up, the
// file commands and browsing.
#include "ui/sdimain.h"

#include "ui/About.h"
#include "ui/Edit_rec.h"
#include "ui/Over.h"
#include "ui/R_add.h"
#include "ui/Sspecial.h"
#include "ui/Worldcp.h"
#include "ui/help_access.h"
#include "ui/memo.h"

#include <QApplication>
#include <QPrinter>

#include "ui/seam.h"

namespace cko {

TRecipeForm* RecipeForm = nullptr;

TRecipeForm::TRecipeForm(QWidget* parent) : QMainWindow(parent) { buildWindow(); FormCreate(); }
TRecipeForm::~TRecipeForm() = default;
void TRecipeForm::buildWindow() {}
void TRecipeForm::FormCreate() {}
void TRecipeForm::FormActivate() {}
void TRecipeForm::FormResize() {}
void TRecipeForm::ShowHint(const QString&) {}
void TRecipeForm::ClearDisplay() {}
void TRecipeForm::DisplayInfo(const RecipeRecord*) {}
void TRecipeForm::BrowseSearchList(BrowseMode) {}
void TRecipeForm::ClearSearchList() {}
void TRecipeForm::setSaveControls(bool) {}
void TRecipeForm::setOutputCommands(bool) {}
void TRecipeForm::setRecipeListCommands(bool) {}
void TRecipeForm::updateNumberEdit() {}
QPrinter* TRecipeForm::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return printer_.get();
}
void TRecipeForm::NewitemClick() {}
void TRecipeForm::OpenItemClick() {}
void TRecipeForm::SaveItemClick() {}
void TRecipeForm::SaveAsClick() {}
void TRecipeForm::ExitItemClick() {}
void TRecipeForm::RightButtonClick() {}
void TRecipeForm::LeftButtonClick() {}
void TRecipeForm::DisplayAllRecipesClick() {}
bool TRecipeForm::event(QEvent* e) { return QMainWindow::event(e); }
void TRecipeForm::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }
void TRecipeForm::closeEvent(QCloseEvent* e) { QMainWindow::closeEvent(e); }

void createWindows()
{
    installHelpKeys();
    RecipeForm = new TRecipeForm;
    AboutBox = new TAboutBox(RecipeForm);
    AddRecipeDlg = new TAddRecipeDlg(RecipeForm);
    overwt = new Toverwt(RecipeForm);
    SpecialSearchDlg = new TSpecialSearchDlg(RecipeForm);
    EditRecipeDlg = new TEditRecipeDlg(RecipeForm);
    WorldCup = new TWorldCup(RecipeForm);
}

void destroyWindows()
{
    delete RecipeForm; // owns the dialogs
    RecipeForm = nullptr;
    AboutBox = nullptr;
    AddRecipeDlg = nullptr;
    overwt = nullptr;
    SpecialSearchDlg = nullptr;
    EditRecipeDlg = nullptr;
    WorldCup = nullptr;
}

int runProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programTitle());
    createWindows();
    RecipeForm->show();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}

} // namespace cko
