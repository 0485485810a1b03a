// The searches: by name, by ingredient, and by several attributes. The
// matching itself is in data/recipe_search; these handlers ask, collect
// into SearchList, show the first hit and set the output commands.
#include "ui/sdimain.h"

#include "data/ansi_text.h"
#include "data/recipe_search.h"
#include "ui/Sspecial.h"
#include "ui/seam.h"

#include <QDialog>

namespace cko {
namespace {

// The query as record bytes, cut to `capacity` characters. A character that
// no record can hold leaves `representable` false: such a query finds
// nothing.
std::string queryBytes(const QString& typed, int capacity, bool* representable)
{
    const QByteArray b = ansi::fromUnicode(typed.left(capacity), '?', representable);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The output commands follow what the search found; when it found nothing,
// the display is emptied. True when it found recipes.
bool followSearchList(TRecipeForm& form)
{
    if (!form.state().SearchList.empty()) {
        form.setOutputCommands(true);
        return true;
    }
    form.setOutputCommands(false);
    form.ClearDisplay();
    return false;
}

void reportNoneFound()
{
    showMessage(MsgKind::Information,
                QStringLiteral("There were not recipes found.")); // sic: kept as the program shows it
}

} // namespace

void TRecipeForm::ByNameItemClick()
{
    RecipeState& s = state();
    if (!s.RecipeList.empty()) {
        const auto typed = seam().inputBox(QStringLiteral("Search by Name"), QStringLiteral("Enter the name of the recipe"));
        if (typed) {
            bool representable = true;
            const std::string query = queryBytes(*typed, Name20::capacity, &representable);
            const int last = representable ? FindRecipe(s.RecipeList, query) : -1;
            if (last < 0) {
                showMessage(MsgKind::Information, QStringLiteral("That recipe does not exist"));
            } else {
                ClearSearchList();
                CollectByName(s.RecipeList, query, last, s.SearchList);
                // A display that fails ends the command here, before the
                // output commands are touched.
                BrowseSearchList(BrowseMode::First);
            }
        }
    }
    followSearchList(*this);
}

void TRecipeForm::ByIngredientItemClick()
{
    RecipeState& s = state();
    if (!s.RecipeList.empty()) {
        const auto typed = seam().inputBox(QStringLiteral("Search by Ingredient"),
                                           QStringLiteral("Enter the ingredient to search for"));
        if (typed) {
            bool representable = true;
            const std::string query = queryBytes(*typed, Line40::capacity, &representable);
            ClearSearchList();
            if (representable)
                CollectByIngredient(s.RecipeList, query, s.SearchList);
            BrowseSearchList(BrowseMode::First);
        }
    }
    // Runs on every path, also when nothing was searched.
    if (!followSearchList(*this))
        reportNoneFound();
}

void TRecipeForm::SpecializedSearchClick()
{
    RecipeState& s = state();
    if (s.RecipeList.empty())
        return;
    if (seam().exec(SpecialSearchDlg) != QDialog::Accepted)
        return;
    ClearSearchList();
    CollectSpecial(s.RecipeList, SpecialSearchDlg->criteria(), s.SearchList);
    if (followSearchList(*this))
        BrowseSearchList(BrowseMode::First);
    else
        reportNoneFound(); // the arrow buttons keep their state on this path
}

} // namespace cko
