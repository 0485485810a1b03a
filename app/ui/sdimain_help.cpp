// The Help menu and the About box.
#include "ui/sdimain.h"

#include "ui/About.h"
#include "ui/help_access.h"
#include "ui/seam.h"

namespace cko {

void TRecipeForm::ContentsClick()
{
    HelpRequest(HelpContents, 0);
}

// The contents first; the jump only when the viewer took that request.
void TRecipeForm::SearchHelpClick()
{
    if (!HelpRequest(HelpContents, 0))
        return;
    HelpRequest(HelpCommand_, QStringLiteral("JumpID(\"\",\"%1\")").arg(QStringLiteral("Search")));
}

void TRecipeForm::WindowsHelp1Click()
{
    HelpRequest(HelpHelpOnHelp, 0);
}

void TRecipeForm::AboutItemClick()
{
    seam().exec(AboutBox);
}

} // namespace cko
