#pragma once
// One shopping list from several recipes, each at its own scale.
//
// Lines are grouped by the ingredient they name (the words after the unit,
// up to a comma or a bracket, without case, "egg" and "eggs" alike). Within
// an ingredient:
//   - amounts in the same unit are summed in that unit ("2 cans" and "1 can"
//     are "3 cans"; "3 eggs" and "2 eggs" are "5 eggs");
//   - amounts in different units of one kind are summed in a readable unit
//     of that kind (volume with volume: "1 cup" and "4 tablespoons" are
//     "1 1/4 cups"; weight with weight), metric when most of it came metric;
//   - volume and weight are never converted into each other: "1 cup flour"
//     and "200 g flour" stay two entries;
//   - ranges add up end by end ("2-3" and "1" are "3-4").
// What cannot be summed (no amount: "salt to taste"; an amount that is a
// length: "2-inch piece ginger") is listed beside, each line once with the
// recipes it comes from.

#include "data/amount.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cko::amount {

struct ShoppingRecipe {
    QString name;
    QStringList ingredients;
    double factor = 1; // this recipe's scale
};

struct ShoppingEntry {
    QString ingredient;       // the name as a line wrote it: "flour", "large eggs"
    Quantity amount;          // the sum, in `unit`
    const Unit* unit = nullptr; // nullptr for things counted without a unit
    QString amountText;       // "1 1/4 cups", "375 g", "5"
    QStringList recipes;      // the recipes it comes from, each once, in list order
    QString text() const { return amountText.isEmpty() ? ingredient : amountText + u' ' + ingredient; }
};

struct ShoppingAside {
    QString line;             // the line as scaled (unchanged when nothing in it scales)
    QStringList recipes;
};

struct ShoppingList {
    QList<ShoppingEntry> entries; // by ingredient, without case; one ingredient's units together
    QList<ShoppingAside> aside;   // in the order first met
};

ShoppingList makeShoppingList(const QList<ShoppingRecipe>& recipes);

// The name a line's rest gives its ingredient ("flour" of "flour, sifted"),
// and the key lines are grouped by ("egg" for "Eggs").
QString ingredientName(QStringView rest);
QString ingredientKey(QStringView name);

} // namespace cko::amount
