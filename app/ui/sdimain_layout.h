#pragma once
// The main window's controls as tables, one per kind: the caption and value
// labels, the tool-bar buttons and the menu. The window is built from them
// (sdimain_build.cpp): places, captions, hints, short-cuts, help numbers, the
// command each one runs and the object name each one is found by.

#include "data/recipe_fields.h"
#include "ui/help_numbers.h"
#include "ui/sdimain.h"

#include <QKeySequence>
#include <Qt>

namespace cko::layout {

// A member of the window that a table row fills in, with its object name.
#define CKO_PART(member) &TRecipeForm::member, #member

using Handler = void (TRecipeForm::*)();

// The window's measures: its smallest and its first size, the heights of
// the tool bar and the status bar.
inline constexpr int kMinWidth = 500;
inline constexpr int kMinHeight = 275;
inline constexpr int kFirstWidth = 664;
inline constexpr int kFirstHeight = 481;
inline constexpr int kPanelHeight = 30;
inline constexpr int kStatusHeight = 25;

// Bold captions, each at the left end of its row.
struct CaptionLabel {
    QLabel* TRecipeForm::*member;
    const char* name;
    const char* caption;
    int left, top;
};

// The labels that show a recipe's attributes, beside their captions.
struct ValueLabel {
    QLabel* TRecipeForm::*member;
    const char* name;
    RecordField field;
    int left, top;
};

// The tool-bar buttons, 25 x 25 at the top of the tool bar: a picture
// (images/NAME.svg) or letters in a colour.
struct ToolButton {
    QToolButton* TRecipeForm::*member;
    const char* name;
    int left;
    const char* hint;
    const char* picture; // nullptr: letters
    const char* letters;
    unsigned colour; // of the letters, 0xRRGGBB
    Handler handler;
};

// The two browsing buttons on the tool bar, 33 x 25.
struct ArrowButton {
    QPushButton* TRecipeForm::*member;
    const char* name;
    const char* caption;
    int left;
    const char* hint;
    Handler handler;
};

// The menu, in the order it shows. A row is a menu (opened from the menu
// bar, or from an item of its `in` menu), a separator or an item. Hints are
// not shown as tooltips; an item without a help number takes the number of
// the nearest numbered item above it.
struct MenuRow {
    enum Kind { Menu, Separator, Item };
    Kind kind;
    QMenu* TRecipeForm::*in; // nullptr: the menu bar
    QMenu* TRecipeForm::*menu;
    QAction* TRecipeForm::*item;
    const char* name;
    const char* caption;
    int shortcut; // a key combination, 0 for none
    const char* hint;
    Handler handler;
    int helpNumber;
};

constexpr MenuRow menu(QMenu* TRecipeForm::*in, QMenu* TRecipeForm::*member, const char* name,
                       const char* caption, const char* hint = "")
{
    return {MenuRow::Menu, in, member, nullptr, name, caption, 0, hint, nullptr, help::None};
}
constexpr MenuRow separator(QMenu* TRecipeForm::*in)
{
    return {MenuRow::Separator, in, nullptr, nullptr, "", "", 0, "", nullptr, help::None};
}
constexpr MenuRow item(QMenu* TRecipeForm::*in, QAction* TRecipeForm::*member, const char* name,
                       const char* caption, QKeyCombination key, const char* hint, Handler handler,
                       int helpNumber = help::None)
{
    return {MenuRow::Item, in, nullptr, member, name, caption, key.toCombined(), hint, handler, helpNumber};
}
inline constexpr QKeyCombination kNoKey = QKeyCombination::fromCombined(0);

// The tables name the window's private parts, so they are members of a
// class that the window befriends.
struct Tables {
    static constexpr CaptionLabel kCaptionLabels[] = {
        {CKO_PART(NameLabel), fieldInfo(RecordField::Name).caption, 16, 40},
        {CKO_PART(CuisineLabel), fieldInfo(RecordField::Cuisine).caption, 16, 56},
        {CKO_PART(EffortLabel), fieldInfo(RecordField::Effort).caption, 16, 72},
        {CKO_PART(TotalLabel), fieldInfo(RecordField::Total).caption, 16, 88},
        {CKO_PART(ServesLabel), fieldInfo(RecordField::Serves).caption, 16, 104},
        {CKO_PART(Ingredients), "Ingredients", 16, 120},
        {CKO_PART(CourseLabel), fieldInfo(RecordField::Course).caption, 336, 40},
        {CKO_PART(GroupLabel), fieldInfo(RecordField::Group).caption, 336, 56},
        {CKO_PART(TempLabel), fieldInfo(RecordField::Temp).caption, 336, 72},
        {CKO_PART(CommentLabel), fieldInfo(RecordField::Comment).caption, 336, 88},
        {CKO_PART(Directions), "Directions", 336, 120},
    };

    static constexpr ValueLabel kValueLabels[] = {
        {CKO_PART(NameEdit), RecordField::Name, 136, 40},       {CKO_PART(CuisineEdit), RecordField::Cuisine, 136, 56},
        {CKO_PART(EffortEdit), RecordField::Effort, 136, 72},   {CKO_PART(TotalEdit), RecordField::Total, 136, 88},
        {CKO_PART(ServesEdit), RecordField::Serves, 136, 104},  {CKO_PART(CourseEdit), RecordField::Course, 456, 40},
        {CKO_PART(GroupEdit), RecordField::Group, 456, 56},     {CKO_PART(TempEdit), RecordField::Temp, 456, 72},
        {CKO_PART(CommentEdit), RecordField::Comment, 424, 88},
    };

    static constexpr ToolButton kToolButtons[] = {
        {CKO_PART(OpenBtn), 0, "Open|Press to Open", "open", nullptr, 0, &TRecipeForm::OpenItemClick},
        {CKO_PART(SaveBtn), 24, "Save|Press to Save", "save", nullptr, 0, &TRecipeForm::SaveItemClick},
        {CKO_PART(PrintBtn), 48, "Print|Print all the recipes in the search list", "print", nullptr, 0,
         &TRecipeForm::PrintClick},
        {CKO_PART(AddBtn), 72, "Add recipe|Add a recipe to the recipe list", "add", nullptr, 0,
         &TRecipeForm::AddRecipeItemClick},
        {CKO_PART(EditBtn), 96, "Edit|Edit an existing recipe", "edit", nullptr, 0, &TRecipeForm::EditRecipeItemClick},
        {CKO_PART(DeleteBtn), 120, "Delete|Delete an existing recipe from the recipe list", "delete", nullptr, 0,
         &TRecipeForm::DeleteRecipeItemClick},
        {CKO_PART(SearchNameBtn), 144, "Search by name|Search for all recipes with the same name", nullptr, "S N",
         0xFF00FF /* fuchsia */, &TRecipeForm::ByNameItemClick},
        {CKO_PART(SearchIngredientBtn), 168, "Search by Ingredient|Search for all recipes by an ingredient", nullptr,
         "S I", 0x800080 /* purple */, &TRecipeForm::ByIngredientItemClick},
        {CKO_PART(SpecialSearchBtn), 192, "Specialized search|Search for all recipes based on their attributes",
         nullptr, "S S", 0x800000 /* maroon */, &TRecipeForm::SpecializedSearchClick},
        {CKO_PART(DisplayAllBtn), 216, "Display All|Display all recipes in the recipe list", nullptr, "D A",
         0xFF0000 /* red */, &TRecipeForm::DisplayAllRecipesClick},
        {CKO_PART(ExitBtn), 240, "Exit|Press to Exit", "exit", nullptr, 0, &TRecipeForm::ExitItemClick},
    };

    static constexpr ArrowButton kArrowButtons[] = {
        {CKO_PART(LeftButton), "<---", 352, "Left|To see the previous recipe", &TRecipeForm::LeftButtonClick},
        {CKO_PART(RightButton), "-->", 400, "Right|To see the next recipe", &TRecipeForm::RightButtonClick},
    };

    using F = TRecipeForm;
    static constexpr MenuRow kMenu[] = {
        menu(nullptr, CKO_PART(FileMenu), "&File"),
        item(&F::FileMenu, CKO_PART(Newitem), "&New", Qt::CTRL | Qt::Key_N, "Create a new recipe list", &F::NewitemClick),
        item(&F::FileMenu, CKO_PART(OpenItem), "&Open...", Qt::CTRL | Qt::Key_O, "Open a file", &F::OpenItemClick),
        item(&F::FileMenu, CKO_PART(SaveItem), "&Save...", Qt::CTRL | Qt::Key_S, "Save current file", &F::SaveItemClick),
        item(&F::FileMenu, CKO_PART(SaveAs), "Save &As...", kNoKey, "", &F::SaveAsClick),
        item(&F::FileMenu, CKO_PART(Print), "Print...", Qt::CTRL | Qt::Key_P,
             "Print|Print the recipies in the search list", // sic: kept as the program shows it
             &F::PrintClick),
        item(&F::FileMenu, CKO_PART(PrintSetup), "Print Setup...", kNoKey, "Printer Setup|Setup the printer",
             &F::PrintSetupClick),
        separator(&F::FileMenu),
        item(&F::FileMenu, CKO_PART(ExitItem), "E&xit", Qt::ALT | Qt::Key_X, "Exit application", &F::ExitItemClick),

        menu(nullptr, CKO_PART(Search1), "&Search"),
        item(&F::Search1, CKO_PART(ByNameItem), "Search By &Name...", Qt::CTRL | Qt::Key_Y,
             "Search by Name|Search for all recipes by their name", &F::ByNameItemClick),
        item(&F::Search1, CKO_PART(ByIngredientItem), "Search By &Ingredient...", Qt::CTRL | Qt::Key_I,
             "Search by Ingredient|Search for all recipes by an ingredient", &F::ByIngredientItemClick),
        item(&F::Search1, CKO_PART(SpecializedSearch), "S&pecialized Search...", Qt::CTRL | Qt::Key_Z,
             "Specialized search|Search by all recipes based on muliple attributes", // sic: kept as the program shows it
             &F::SpecializedSearchClick),
        item(&F::Search1, CKO_PART(DisplayAllRecipes), "Display All &Recipes", Qt::CTRL | Qt::Key_R,
             "Display all recipes|Display all the recipes in the recipe list", &F::DisplayAllRecipesClick),

        menu(nullptr, CKO_PART(OptionMenu), "&Options"),
        item(&F::OptionMenu, CKO_PART(AddRecipeItem), "&Add New Recipe...", Qt::CTRL | Qt::Key_A,
             "Add a new recipe|Add a new recipe to the list of recipes", &F::AddRecipeItemClick),
        item(&F::OptionMenu, CKO_PART(EditRecipeItem), "&Edit Existing Recipe...", Qt::CTRL | Qt::Key_E,
             "Edit a recipe|Edit an existing recipe by its name", &F::EditRecipeItemClick),
        item(&F::OptionMenu, CKO_PART(DeleteRecipeItem), "&Delete Recipe...", Qt::CTRL | Qt::Key_D,
             "Delete a recipe|Delete a recipe by its name", &F::DeleteRecipeItemClick),
        separator(&F::OptionMenu),
        item(&F::OptionMenu, CKO_PART(CopyToClipboard), "Copy recipe to Clipboard", Qt::CTRL | Qt::Key_C,
             "Copy to Clipboard|Copy the whole search list to the clipboard", &F::CopyToClipboardClick),
        item(&F::OptionMenu, CKO_PART(CopyalltoClipboard), "Copy all to Clipboard", Qt::CTRL | Qt::Key_L, "",
             &F::CopyalltoClipboardClick),
        item(&F::OptionMenu, CKO_PART(CopyrecipefromClipboard1), "Copy recipe from Clipboard", Qt::CTRL | Qt::Key_V, "",
             &F::CopyrecipefromClipboard1Click),
        separator(&F::OptionMenu),
        menu(&F::OptionMenu, CKO_PART(Customize1), "Customize", "Customize the recipe program"),
        item(&F::Customize1, CKO_PART(AddCuisine), "Add Cuisine", kNoKey,
             "Add Cuisine|Add a cuisine to the list of cuisines to choose from", &F::AddCuisineClick),
        item(&F::Customize1, CKO_PART(AddCourse), "Add Course", kNoKey,
             "Add Course|Add a course to the list of courses to choose from", &F::AddCourseClick),
        item(&F::Customize1, CKO_PART(AddEffort), "Add Effort", kNoKey,
             "Add effort amount |Add an effort amount to the list of effort amounts to choose from", // sic: kept as the program shows it
             &F::AddEffortClick),
        item(&F::Customize1, CKO_PART(AddGroup), "Add Group", kNoKey,
             "Add group type|Add a group type to the list of group types to choose from", &F::AddGroupClick),
        item(&F::Customize1, CKO_PART(AddTemp), "Add Temp", kNoKey,
             "temp|Add a temp. to the list of temps. to serve at", // sic: kept as the program shows it
             &F::AddTempClick),

        menu(nullptr, CKO_PART(HelpMenu), "&Help"),
        item(&F::HelpMenu, CKO_PART(Contents), "Contents...", kNoKey, "", &F::ContentsClick, help::Contents),
        item(&F::HelpMenu, CKO_PART(SearchHelp), "Search Help on...", Qt::CTRL | Qt::Key_H, "", &F::SearchHelpClick),
        item(&F::HelpMenu, CKO_PART(WindowsHelp1), "Windows Help...", kNoKey, "", &F::WindowsHelp1Click),
        separator(&F::HelpMenu),
        item(&F::HelpMenu, CKO_PART(AboutItem), "&About...", kNoKey,
             "About box|Tells various things about the program and its author", &F::AboutItemClick),
    };

    #undef CKO_PART
};

inline constexpr const auto& kCaptionLabels = Tables::kCaptionLabels;
inline constexpr const auto& kValueLabels = Tables::kValueLabels;
inline constexpr const auto& kToolButtons = Tables::kToolButtons;
inline constexpr const auto& kArrowButtons = Tables::kArrowButtons;
inline constexpr const auto& kMenu = Tables::kMenu;

} // namespace cko::layout
