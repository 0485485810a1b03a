// Printing and the clipboard.
#include "ui/sdimain.h"

#include "data/ansi_text.h"
#include "output/copy_layout.h"
#include "output/paste_parser.h"
#include "ui/R_add.h"
#include "ui/help_numbers.h"
#include "ui/print_canvas.h"
#include "ui/seam.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>

namespace cko {
namespace {

// Only plain text is offered; it replaces whatever the clipboard held.
void placeOnClipboard(const QList<QByteArray>& lines)
{
    QGuiApplication::clipboard()->setText(ansi::toUnicode(joinLines(lines)));
}

// What the copy commands copy from: the state, when the list holds recipes
// and a search found some; nothing otherwise.
const RecipeState* copySource(TRecipeForm& form)
{
    if (!form.started())
        return nullptr;
    const RecipeState& s = form.state();
    if (s.RecipeList.empty() || s.SearchList.empty())
        return nullptr;
    return &s;
}

} // namespace

void TRecipeForm::PrintClick()
{
    if (!started() || state().SearchList.empty())
        return;
    QPrinter* p = printer();
    if (!seam().printDialog(p, help::PrintDialog))
        return;
    // Each recipe is printed once, whatever number of copies was entered.
    p->setCopyCount(1);
    // An error of the printing system ends the job it happened in (what
    // was drawn is sent) and the command, through the standard error box.
    PrintRecipes(p, state().SearchList.records());
}

void TRecipeForm::PrintSetupClick()
{
    seam().printerSetup(printer());
}

void TRecipeForm::CopyToClipboardClick()
{
    const RecipeState* s = copySource(*this);
    if (!s || s->CurrentIndex < 0 || s->CurrentIndex >= static_cast<int>(s->SearchList.size()))
        return;
    placeOnClipboard(copyLines(*s->SearchList[static_cast<std::size_t>(s->CurrentIndex)]));
}

void TRecipeForm::CopyalltoClipboardClick()
{
    if (const RecipeState* s = copySource(*this))
        placeOnClipboard(copyAllLines(s->SearchList.records()));
}

void TRecipeForm::CopyrecipefromClipboard1Click()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText() || !AddRecipeDlg)
        return;
    const PastedRecipe pasted = parsePaste(mime->text());
    // A memo that is full throws "Unable to insert a line" and ends the
    // command here, before the Add dialog is shown.
    AddRecipeDlg->fill(pasted);
    AddRecipeItemClick();
}

} // namespace cko
