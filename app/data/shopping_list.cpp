/*
 * Sums the ingredient lines of several recipes into one sorted list. shoppingItem() reads a line
 * and builds its group key; makeShoppingList() multiplies the amount by the recipe's factor and
 * adds it to the Group under that key, or puts the line aside when it cannot be summed. Each Group
 * keeps two totals side by side, one in the unit of its first line and one in millilitres or
 * grams. entryOf() picks between them once all lines are in, so it must run last.
 */
#include "data/shopping_list.h"

#include "data/scaling.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace cko::amount {

namespace {

// Compares the unit's code rather than the line's text, so it does not matter how the word was
// spelled. No unit gives false.
bool isSizeWord(const Unit* u)
{
    return u && (std::strcmp(u->mealMaster, "sm") == 0 || std::strcmp(u->mealMaster, "md") == 0
                 || std::strcmp(u->mealMaster, "lg") == 0);
}

// Everything summed for one ingredient in one unit or one kind.
struct Group {
    QString name;
    // Starts below zero so that even a line with the amount 0 sets the name.
    double nameAmount = -1; // the name comes from the line with the largest amount
    UnitKind kind = UnitKind::None;
    const Unit* unit = nullptr; // the one unit, while all lines share it
    bool oneUnit = true;
    QString unitWritten;        // that unit as the first line wrote it
    QString size;               // of each thing counted, as the first line wrote it
    bool sizeFirst = false;     // written before the unit: "2 (14 oz) cans"
    // Still added to after oneUnit turns false, but then the sum mixes units and is not read.
    double low = 0, high = 0;   // in `unit` while oneUnit, else in millilitres or grams
    double baseLow = 0, baseHigh = 0;
    // How much of baseLow came in metric units and how much in others; the larger share picks the
    // system for a mixed sum.
    double metricBase = 0, otherBase = 0;
    bool range = false;
    // One amount in another form is enough to have the sum written with fractions.
    bool allDecimal = true;
    char16_t decimalPoint = u'.';
    QStringList recipes;
};

// Two recipes of the same name show up as one.
void addRecipe(QStringList& recipes, const QString& name)
{
    if (!recipes.contains(name))
        recipes << name;
}

// The unit word for `amount`: the line's own spelling when it wrote the
// unit's name, else the name; metric units by their short form.
QString unitWord(const Unit* u, const QString& written, double amount)
{
    const bool many = amount > 1;
    QStringView w = written;
    if (w.endsWith(u'.'))
        w.chop(1);
    const bool wroteName = w.compare(QLatin1StringView(u->name), Qt::CaseInsensitive) == 0
                           || w.compare(QLatin1StringView(u->plural), Qt::CaseInsensitive) == 0;
    // A spelling that is neither the name nor the plural, such as an abbreviation, is kept for
    // every amount, with its dot. Only the name itself is inflected, and then in the unit table's
    // capitals.
    if (!written.isEmpty() && !wroteName)
        return written;
    // An empty `written` means that no single spelling fits, as for a sum of mixed units.
    if (written.isEmpty() && u->metric && *u->mealMaster)
        return QString::fromLatin1(u->mealMaster);
    return QString::fromLatin1(many ? u->plural : u->name);
}

ShoppingEntry entryOf(const Group& g)
{
    ShoppingEntry e;
    e.ingredient = g.name;
    e.recipes = g.recipes;
    double low = g.low, high = g.high;
    const Unit* u = g.unit;
    QString written = g.unitWritten;
    // Happens only for volumes and weights, since other group keys contain the unit's name. For "1
    // cup" and "4 tablespoons" the base total equals 20 tablespoons; readableUnit() picks the cup,
    // and dividing by its base gives 1.25. An equal share of metric and other units goes to
    // metric.
    if (!g.oneUnit) {
        const bool metric = g.metricBase >= g.otherBase;
        u = readableUnit(g.kind, g.baseLow, metric);
        low = g.baseLow / u->base;
        high = g.baseHigh / u->base;
        written.clear();
    }
    e.unit = u;
    e.amount.low = low;
    e.amount.high = high;
    // A range whose ends add up to the same value is written as one number.
    e.amount.range = g.range && high > low;
    e.amount.form = g.allDecimal ? NumberForm::Decimal : NumberForm::Fraction;
    e.amount.decimalPoint = g.decimalPoint;
    e.amount.spacedRange = false;
    e.amountText = writeQuantity(e.amount, u && u->metric);
    if (!g.size.isEmpty() && g.sizeFirst)
        e.amountText += u' ' + g.size;
    // The high end decides the plural, as it does when a line is scaled.
    if (u)
        e.amountText += u' ' + unitWord(u, written, e.amount.high);
    if (!g.size.isEmpty() && !g.sizeFirst)
        e.amountText += u' ' + g.size;
    e.size = g.size;
    return e;
}

} // namespace

// Any kind other than Volume is handled as a weight, so call it only for these two.
const Unit* readableUnit(UnitKind kind, double base, bool metric)
{
    if (kind == UnitKind::Volume) {
        if (metric)
            return unitNamed(base < 1000 ? u"millilitre" : u"litre");
        const Unit* tablespoon = unitNamed(u"tablespoon");
        // The small tolerance absorbs rounding in the sums: three teaspoons that add up to a hair
        // less than a tablespoon still count as one.
        if (base < tablespoon->base - 1e-9)
            return unitNamed(u"teaspoon");
        const Unit* cup = unitNamed(u"cup");
        return base < cup->base / 4 - 1e-9 ? tablespoon : cup;
    }
    if (metric)
        return unitNamed(base < 1000 ? u"gram" : u"kilogram");
    const Unit* pound = unitNamed(u"pound");
    return base < pound->base - 1e-9 ? unitNamed(u"ounce") : pound;
}

QString ingredientName(QStringView rest)
{
    QStringView r = rest.trimmed();
    // "(8 oz) cream cheese" after "1 package": the size is no part of the name.
    if (r.startsWith(u'(')) {
        // The bracket is dropped only when words follow it; otherwise it is all there is to name
        // the ingredient.
        if (const qsizetype close = r.indexOf(u')'); close > 0 && !r.sliced(close + 1).trimmed().isEmpty())
            r = r.sliced(close + 1).trimmed();
    }
    // The blank belongs to the match, so a word that merely begins with "of" is left whole.
    if (r.startsWith(QLatin1StringView("of "), Qt::CaseInsensitive))
        r = r.sliced(3).trimmed();
    qsizetype cut = r.size();
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        if (c == u',' || c == u';' || c == u'(' || c == u'[') {
            cut = i;
            break;
        }
    }
    QStringView name = r.first(cut).trimmed();
    while (!name.isEmpty() && (name.back() == u'*' || name.back() == u':' || name.back() == u'.'))
        name.chop(1);
    name = name.trimmed();
    // When nothing stands before the first comma or bracket, the whole rest is used, so the name
    // is empty only for an empty rest.
    return (name.isEmpty() ? r : name).toString().simplified();
}

// Only the last word loses its plural, so "Large Eggs" gives "large egg". The longer endings are
// tried first, because dropping just the "s" would turn "tomatoes" into "tomatoe" and miss
// "tomato". The result is for comparing and need not be a real word.
QString ingredientKey(QStringView name)
{
    QString key = name.toString().simplified().toLower();
    const qsizetype lastWord = key.lastIndexOf(u' ') + 1;
    const qsizetype length = key.size() - lastWord;
    if (length > 3 && key.endsWith(u"ies"))
        key.replace(key.size() - 3, 3, QStringLiteral("y"));
    else if (length > 3 && (key.endsWith(u"oes") || key.endsWith(u"ches") || key.endsWith(u"shes") || key.endsWith(u"xes")))
        key.chop(2);
    else if (length > 2 && key.endsWith(u's') && !key.endsWith(u"ss"))
        key.chop(1);
    return key;
}

ShoppingItem shoppingItem(QStringView line)
{
    ShoppingItem item;
    // A new item is not summable, so each early return means that the line is listed beside.
    if (line.trimmed().isEmpty())
        return item;
    const IngredientAmount a = parse(line);
    const Unit* u = a.unit;
    QString name = ingredientName(a.rest(line));
    QString written = a.unitText(line).toString();
    if (isSizeWord(u)) { // "3 large eggs" are so many large eggs
        name = written + u' ' + name;
        u = nullptr;
        written.clear();
    }
    if (!a.hasAmount || (u && u->kind == UnitKind::None) || name.isEmpty())
        return item;
    // The size of each thing counted, before the unit ("2 (14 oz) cans") or
    // after it ("1 package (8 oz)"): cans of two sizes are not summed.
    if (a.hasSize && !a.sizeIsEquivalent()) {
        item.size = a.sizeSpan.of(line).toString();
        item.sizeFirst = true;
    } else if (u && u->kind == UnitKind::Count) {
        // A bracket after a count unit is a size only if it holds a volume or weight: "(8 oz)" is
        // one, "(drained)" is not.
        const QStringView rest = a.rest(line);
        const qsizetype close = rest.startsWith(u'(') ? rest.indexOf(u')') : -1;
        if (close > 0) {
            const IngredientAmount inside = parse(rest.sliced(1, close - 1));
            if (inside.hasAmount && inside.unit
                && (inside.unit->kind == UnitKind::Volume || inside.unit->kind == UnitKind::Weight))
                item.size = rest.first(close + 1).toString();
        }
    }
    item.summable = true;
    // The key is the name, a separator, then "v", "w" or the count unit's name, or nothing without
    // a unit. Cups and tablespoons of flour thus meet in one group, while grams of flour, or cans
    // and packages of beans, stay apart.
    item.group = ingredientKey(name) + u'\x1f';
    if (u && (u->kind == UnitKind::Volume || u->kind == UnitKind::Weight))
        item.group += u->kind == UnitKind::Volume ? u'v' : u'w';
    else if (u)
        item.group += QLatin1StringView(u->name);
    // Blanks and case are evened out, so "(14 OZ)" and "(14 oz)" fall into one group.
    if (!item.size.isEmpty())
        item.group += u'\x1f' + item.size.simplified().toLower();
    item.name = name;
    item.unit = u;
    item.unitWritten = written;
    item.amount = a.amount;
    return item;
}

ShoppingList makeShoppingList(const QList<ShoppingRecipe>& recipes)
{
    QList<Group> groups;
    // Holds positions rather than pointers, because `groups` may move its elements as it grows.
    QHash<QString, qsizetype> groupAt;
    ShoppingList list;
    QHash<QString, qsizetype> asideAt;

    for (const ShoppingRecipe& recipe : recipes) {
        const double factor = recipe.factor > 0 && std::isfinite(recipe.factor) ? recipe.factor : 1;
        for (const QString& line : recipe.ingredients) {
            if (line.trimmed().isEmpty())
                continue;
            const ShoppingItem item = shoppingItem(line);
            if (!item.summable) {
                const QString scaled = scaleLine(line, factor).trimmed();
                // The key is the scaled text without case, so "Salt to taste" and "salt to taste"
                // share an entry that keeps the first spelling.
                const QString key = scaled.toLower();
                auto it = asideAt.find(key);
                if (it == asideAt.end()) {
                    it = asideAt.insert(key, list.aside.size());
                    list.aside.push_back({scaled, {}});
                }
                addRecipe(list.aside[*it].recipes, recipe.name);
                continue;
            }
            const Unit* u = item.unit;
            const QString& groupKey = item.group;
            const QString& name = item.name;
            auto it = groupAt.find(groupKey);
            if (it == groupAt.end()) {
                it = groupAt.insert(groupKey, groups.size());
                Group g;
                g.kind = u ? u->kind : UnitKind::None;
                g.unit = u;
                g.unitWritten = item.unitWritten;
                g.size = item.size;
                g.sizeFirst = item.sizeFirst;
                g.decimalPoint = item.amount.decimalPoint;
                groups.push_back(g);
            }
            // Taken only after a possible push_back, which could leave an earlier reference
            // dangling.
            Group& g = groups[*it];
            const double low = item.amount.low * factor, high = item.amount.high * factor;
            if (g.unit != u)
                g.oneUnit = false;
            g.low += low;
            g.high += high;
            // The base totals are kept from the first line on, since a later line may bring
            // another unit and the earlier amounts must already be in them.
            if (u && u->base > 0) {
                g.baseLow += low * u->base;
                g.baseHigh += high * u->base;
                (u->metric ? g.metricBase : g.otherBase) += low * u->base;
            }
            g.range |= item.amount.range;
            g.allDecimal &= item.amount.form == NumberForm::Decimal;
            // Compares scaled amounts, each in its own line's unit. On a tie the earlier name
            // stays.
            if (high > g.nameAmount) {
                g.nameAmount = high;
                g.name = name;
            }
            addRecipe(g.recipes, recipe.name);
        }
    }

    list.entries.reserve(groups.size());
    for (const Group& g : groups)
        list.entries.push_back(entryOf(g));
    // Sorting by the key puts "Eggs" and "egg" together, and the stable sort leaves entries of one
    // ingredient in the order first met.
    std::stable_sort(list.entries.begin(), list.entries.end(), [](const ShoppingEntry& x, const ShoppingEntry& y) {
        return ingredientKey(x.ingredient).compare(ingredientKey(y.ingredient)) < 0;
    });
    return list;
}

} // namespace cko::amount
