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
//   - ranges add up end by end ("2-3" and "1" are "3-4");
//   - things counted are summed only with things of the same size ("2 (14
//     oz) cans" and "1 (28 oz) can" stay two entries).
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
    QString amountText;       // "1 1/4 cups", "375 g", "5", "3 (14 oz) cans"
    QString size;             // of each thing counted, as a line wrote it: "(14 oz)"; empty for none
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

// What one line adds to a shopping list, at scale 1, for a caller that sums
// lines itself (a page script): lines with the same `group` are summed; in
// `base` (millilitres or grams) when the kind is Volume or Weight and their
// units differ, then shown in readableUnit(); else in `unit`.
struct ShoppingItem {
    bool summable = false;       // false: listed beside, as the line is
    QString group;               // the ingredient's key and the unit or kind
    QString name;                // "flour", "large eggs"
    const Unit* unit = nullptr;  // nullptr for things counted without a unit
    QString unitWritten;         // the unit as the line wrote it
    QString size;                // of each thing counted: "(14 oz)", "14-ounce"; empty for none
    bool sizeFirst = false;      // the size stands before the unit
    Quantity amount;             // in `unit`
};
ShoppingItem shoppingItem(QStringView line);

// The unit of `kind` (Volume or Weight) that reads best for `base`
// millilitres or grams: millilitres below a litre, else litres; teaspoons
// below a tablespoon, tablespoons below a quarter cup, else cups; grams
// below a kilogram, else kilograms; ounces below a pound, else pounds.
const Unit* readableUnit(UnitKind kind, double base, bool metric);

// The name a line's rest gives its ingredient ("flour" of "flour, sifted"),
// and the key lines are grouped by ("egg" for "Eggs").
QString ingredientName(QStringView rest);
QString ingredientKey(QStringView name);

} // namespace cko::amount
