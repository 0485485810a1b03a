#pragma once
// The help numbers of the program: each window, control and menu item that
// leads to a help topic names its number here. The help file holds a topic
// for every one of them.

namespace cko::help {

enum Number : int {
    None = 0,             // no topic of its own: the nearest container's is used
    Contents = 1,         // Help > Contents
    AddDialog = 100,      // the Add a Recipe dialog and its Help button
    EditDialog = 300,     // the Edit a Recipe dialog and its Help button
    OpenDialog = 400,
    SaveDialog = 500,
    ReplaceOrAdd = 600,   // the replace-or-add question and its buttons
    SpecialSearch = 900,  // the specialized search dialog and its Help button
    PrintDialog = 1000,
    MainWindow = 1100,
    NameField = 2100,
    GroupField = 2200,    // field and check box
    CourseField = 2300,
    CuisineField = 2400,
    EffortField = 2500,
    TempField = 2600,
    TimeField = 2700,     // cooking time fields, check box and choices
    ServesField = 2800,   // also the Edit dialog's serving temperature field
    CommentField = 2900,
    IngredientMemo = 3000,
    DirectionMemo = 3100,
};

} // namespace cko::help
