#pragma once
// Small helpers for tests that drive the real windows: recipes made in
// memory, recipe files written to a folder, and the program started the way
// a user starts it (windows created, main window shown, start-up run).

#include "data/recipe_file.h"
#include "data/recipe_list.h"
#include "ui/sdimain.h"

#include <QStringList>
#include <QTest>

namespace cko::test {

// A complete recipe: its attributes, `ingredients` and `directions` lines.
inline RecordPtr makeRecipe(const QString& name, const QStringList& ingredients = {"1 cup flour"},
                            const QStringList& directions = {"Stir."})
{
    auto r = newRecord();
    r->Name.assign(name.toStdString());
    r->Group.assign("dinner");
    r->Course.assign("main");
    r->Cuisine.assign("American");
    r->Effort.assign("average");
    r->Temp.assign("hot");
    r->Total.assign("01:30");
    r->Serves.assign("4");
    r->Comment.assign("A test recipe");
    r->IngredientCount.set(static_cast<std::int16_t>(ingredients.size()));
    for (int i = 0; i < ingredients.size() && i < kMaxLines; ++i)
        r->Ingredients[i].assign(ingredients[i].toStdString());
    r->DirectionCount.set(static_cast<std::int16_t>(directions.size()));
    for (int i = 0; i < directions.size() && i < kMaxLines; ++i)
        r->Directions[i].assign(directions[i].toStdString());
    return r;
}

// Writes a recipe file holding one recipe per name, in the order given.
inline bool writeRecipes(const QString& path, const QStringList& names)
{
    RecipeList list;
    for (const QString& n : names)
        list.append(makeRecipe(n));
    return WriteRecipeFile(path, list).ok();
}

// Creates the windows, shows the main window with `commandLine` and waits
// for its start-up. destroyWindows() ends it.
inline bool startProgram(const QString& commandLine = QString())
{
    createWindows();
    RecipeForm->setCommandLine(commandLine);
    RecipeForm->show();
    return QTest::qWaitFor([] { return RecipeForm->started(); }, 5000);
}

// The names of the recipes in the main window's SearchList.
inline QStringList searchNames()
{
    QStringList out;
    for (const RecipeRecord* r : RecipeForm->state().SearchList)
        out << QString::fromLatin1(r->Name.view().data(), r->Name.size());
    return out;
}

} // namespace cko::test
