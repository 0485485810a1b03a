// Browsing: one recipe of the search list shown, the arrow buttons and
// Display All.
#include "ui/sdimain.h"

#include "data/recipe_fields.h"
#include "ui/sdimain_layout.h"

#include "data/field_text.h"
#include "ui/memo.h"
#include "ui/seam.h"

#include <QLabel>
#include <QPushButton>

namespace cko {

// Steps through the search list, showing one recipe at a time in the value labels and the two
// memos. The arrow handlers and Display All go through BrowseSearchList, which moves CurrentIndex,
// enables or disables the arrows and hands the chosen record to DisplayInfo. SearchList and
// CurrentIndex sit in the shared recipe state, so the list must be filled before browsing restarts
// at First.
void TRecipeForm::DisplayInfo(const RecipeRecord* recipe)
{
    if (!recipe) {
        showMessage(MsgKind::Error, QStringLiteral("DisplayInfo: Bad pointer passed"));
        return;
    }
    for (const layout::ValueLabel& v : layout::kValueLabels) {
        QLabel* l = this->*v.member;
        l->setText(fieldText(*recipe, v.field));
        l->adjustSize();
    }

    IngredientMemo->clearLines();
    DirectionMemo->clearLines();
    // A damaged count shows at most the 40 lines the record holds.
    IngredientMemo->appendLines(linesOf(recipe->ingredientLines(), recipe->Ingredients));
    DirectionMemo->appendLines(linesOf(recipe->directionLines(), recipe->Directions));
}

void TRecipeForm::BrowseSearchList(BrowseMode mode)
{
    RecipeState& s = *state_;
    const int n = static_cast<int>(s.SearchList.size());
    // With fewer than two recipes there is nowhere to step, so mode is ignored. An empty list
    // leaves the labels and memos as they were.
    if (n < 2) {
        LeftButton->setEnabled(false);
        RightButton->setEnabled(false);
        s.CurrentIndex = 0;
        if (n == 1)
            DisplayInfo(s.SearchList[0]);
        return;
    }
    switch (mode) {
    case BrowseMode::First:
        s.CurrentIndex = 0;
        LeftButton->setEnabled(false);
        RightButton->setEnabled(true);
        RightButton->setFocus();
        break;
    case BrowseMode::Previous:
        // From index 2 this steps to 1 with both arrows on; from 1 or 0 the else branch lands on
        // 0.
        if (s.CurrentIndex > 1) {
            --s.CurrentIndex;
            LeftButton->setEnabled(true);
            RightButton->setEnabled(true);
            LeftButton->setFocus();
        } else {
            s.CurrentIndex = 0;
            LeftButton->setEnabled(false);
            RightButton->setEnabled(true);
            RightButton->setFocus();
        }
        break;
    case BrowseMode::Next:
        // With n = 5, index 2 steps to 3; index 3 goes to 4, the last, and focus passes to the
        // arrow still enabled.
        if (s.CurrentIndex < n - 2) {
            ++s.CurrentIndex;
            LeftButton->setEnabled(true);
            RightButton->setEnabled(true);
            RightButton->setFocus();
        } else {
            s.CurrentIndex = n - 1;
            RightButton->setEnabled(false);
            LeftButton->setEnabled(true);
            LeftButton->setFocus();
        }
        break;
    }
    DisplayInfo(s.SearchList[static_cast<std::size_t>(s.CurrentIndex)]);
}

// CurrentIndex and the arrows stay unchanged; a later arrow click finds n = 0 and disables both.
void TRecipeForm::ClearSearchList()
{
    state_->SearchList.clear();
}

void TRecipeForm::RightButtonClick()
{
    BrowseSearchList(BrowseMode::Next);
}

void TRecipeForm::LeftButtonClick()
{
    BrowseSearchList(BrowseMode::Previous);
}

void TRecipeForm::DisplayAllRecipesClick()
{
    RecipeState& s = *state_;
    if (s.RecipeList.empty())
        return;
    setOutputCommands(true);
    ClearSearchList();
    s.SearchList.showAll(s.RecipeList);
    BrowseSearchList(BrowseMode::First);
}

} // namespace cko
