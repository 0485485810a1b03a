// Printing and the clipboard.
#include "ui/sdimain.h"

#include "data/ansi_text.h"
#include "output/copy_layout.h"
#include "output/paste_parser.h"
#include "ui/R_add.h"
#include "ui/memo.h"
#include "ui/print_canvas.h"
#include "ui/seam.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QValidator>

namespace cko {
namespace {

constexpr int kPrintDialogHelp = 1000;

// Only plain text is offered; it replaces whatever the clipboard held.
void placeOnClipboard(const QList<QByteArray>& lines)
{
    QGuiApplication::clipboard()->setText(ansi::toUnicode(joinLines(lines)));
}

// The program's text goes in whole: the typing limits of a field (its
// validator) neither cut it nor count it as rejected input.
void setProgramText(QLineEdit* edit, const QString& text)
{
    const QValidator* typing = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(typing);
}

void setProgramText(QComboBox* box, const QString& text)
{
    if (QLineEdit* edit = box->lineEdit())
        setProgramText(edit, text);
    else
        box->setCurrentText(text);
}

void fillAddDialog(TAddRecipeDlg& dlg, const PastedRecipe& p)
{
    if (p.name)
        setProgramText(dlg.NameEdit, *p.name);
    setProgramText(dlg.CourseComboBox, p.course);
    setProgramText(dlg.EffortComboBox, p.effort);
    setProgramText(dlg.GroupComboBox, p.group);
    setProgramText(dlg.CuisineComboBox, p.cuisine);
    setProgramText(dlg.TempComboBox, p.temp);
    setProgramText(dlg.ServesEdit, p.serves);
    setProgramText(dlg.TotalEdit, p.total);
    setProgramText(dlg.CommentEdit, p.comment);
    dlg.IngredientMemo->clearLines();
    dlg.DirectionMemo->clearLines();
    for (const QString& line : p.ingredients)
        dlg.IngredientMemo->appendLine(line);
    for (const QString& line : p.directions)
        dlg.DirectionMemo->appendLine(line);
}

} // namespace

void TRecipeForm::PrintClick()
{
    if (!started() || state().SearchList.empty())
        return;
    QPrinter* p = printer();
    if (!seam().printDialog(p, kPrintDialogHelp))
        return;
    // Each recipe is printed once, whatever number of copies was entered.
    p->setCopyCount(1);
    // An error of the printing system ends the job it happened in (what
    // was drawn is sent) and the command, through the standard error box.
    PrintRecipes(p, state().SearchList);
}

void TRecipeForm::PrintSetupClick()
{
    seam().printerSetup(printer());
}

void TRecipeForm::CopyToClipboardClick()
{
    if (!started())
        return;
    const RecipeState& s = state();
    if (s.RecipeList.empty() || s.SearchList.empty())
        return;
    if (s.CurrentIndex < 0 || s.CurrentIndex >= static_cast<int>(s.SearchList.size()))
        return;
    placeOnClipboard(copyLines(*s.SearchList[static_cast<std::size_t>(s.CurrentIndex)]));
}

void TRecipeForm::CopyalltoClipboardClick()
{
    if (!started())
        return;
    const RecipeState& s = state();
    if (s.RecipeList.empty() || s.SearchList.empty())
        return;
    placeOnClipboard(copyAllLines(s.SearchList));
}

void TRecipeForm::CopyrecipefromClipboard1Click()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText() || !AddRecipeDlg)
        return;
    const PastedRecipe pasted = parsePaste(mime->text());
    // A memo that is full throws "Unable to insert a line" and ends the
    // command here, before the Add dialog is shown.
    fillAddDialog(*AddRecipeDlg, pasted);
    AddRecipeItemClick();
}

} // namespace cko
