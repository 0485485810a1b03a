#pragma once
// Recipes made in memory and recipe files written to a folder, for tests of
// the core and of the windows.

#include "data/recipe_file.h"
#include "data/recipe_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cko::test {

// A complete recipe: its attributes, `ingredients` and `directions` lines.
inline RecordPtr makeRecipe(const QString& name, const QStringList& ingredients = {QStringLiteral("1 cup flour")},
                            const QStringList& directions = {QStringLiteral("Stir.")})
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

// The records of `list` back to back, as a recipe file holds them.
inline QByteArray listBytes(const RecipeList& list)
{
    QByteArray out;
    for (const RecipeRecord* r : list.records())
        out.append(reinterpret_cast<const char*>(r), static_cast<qsizetype>(kRecordSize));
    return out;
}

// Writes a recipe file holding one recipe per name, in the order given.
inline bool writeRecipes(const QString& path, const QStringList& names)
{
    RecipeList list;
    for (const QString& n : names)
        list.append(makeRecipe(n));
    return WriteRecipeFile(path, list).ok();
}

} // namespace cko::test
