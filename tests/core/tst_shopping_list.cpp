// One shopping list from several recipes at their own scales: what is summed
// and in which unit, what is never converted, and what is listed beside.
#include "data/shopping_list.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko::amount;
using namespace Qt::StringLiterals;

// The sums table carries whole recipe lists in a QVariant column, so the list type is declared to
// Qt's meta-type system. The macro specialises a Qt template, so it has to stand outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(QList<ShoppingRecipe>)

namespace {

// A recipe as "Name*factor: line | line | ...".
ShoppingRecipe recipe(const char* name, double factor, const QStringList& lines)
{
    // The braces fill the struct in the order name, lines, factor, while the parameters put the
    // factor before the lines so that a table row reads naturally.
    return {QString::fromUtf8(name), lines, factor};
}

// Puts the text of an entry and its recipes into one string, as "3 1/2 cups flour [Bread,Cake]",
// so a single comparison covers amount, unit, name and the recipes in their order. Nothing is
// sorted here: the order of the entries is under test too.
QStringList entryTexts(const ShoppingList& list)
{
    QStringList out;
    for (const ShoppingEntry& e : list.entries)
        out << e.text() + QStringLiteral(" [") + e.recipes.join(u',') + u']';
    return out;
}

// The same form for lines that were not summed, with the line as the list holds it.
QStringList asideTexts(const ShoppingList& list)
{
    QStringList out;
    for (const ShoppingAside& a : list.aside)
        out << a.line + QStringLiteral(" [") + a.recipes.join(u',') + u']';
    return out;
}

} // namespace

class TestShoppingList : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not once per class, so what it sets up holds for
    // every row anew.
    void init() { cko::test::failOnAnyWarning(); }
    void sums_data();
    void sums();
    void entryCarriesTheSum();
    void names_data();
    void names();
    void items_data();
    void items();
    void readableUnits_data();
    void readableUnits();
};

void TestShoppingList::sums_data()
{
    QTest::addColumn<QList<ShoppingRecipe>>("recipes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("aside");

    // 2 + 1 1/2 gives 3 1/2. The two lines meet only because ", sifted" is cut from the name
    // before grouping.
    QTest::newRow("same ingredient, same unit")
        << QList<ShoppingRecipe>{recipe("Bread", 1, {u"2 cups flour"_s}),
                                 recipe("Cake", 1, {u"1 1/2 cups flour, sifted"_s})}
        << QStringList{u"3 1/2 cups flour [Bread,Cake]"_s} << QStringList{};
    // The factor is applied per recipe before adding: 1/3 * 2 + 2/3 * 0.5 = 2/3 + 1/3, which has
    // to come out as a plain "1 cup" in spite of the rounding of thirds.
    QTest::newRow("each recipe at its own scale")
        << QList<ShoppingRecipe>{recipe("Bread", 2, {u"1/3 cup oil"_s}), recipe("Cake", 0.5, {u"2/3 cup oil"_s})}
        << QStringList{u"1 cup oil [Bread,Cake]"_s} << QStringList{};
    // "eggs" and "egg" fall into one group through their singular key, and the entry keeps the
    // name as the first recipe wrote it.
    QTest::newRow("counted without a unit")
        << QList<ShoppingRecipe>{recipe("Omelette", 1, {u"3 eggs"_s}), recipe("Cake", 0.5, {u"1 egg"_s})}
        << QStringList{u"3 1/2 eggs [Omelette,Cake]"_s} << QStringList{};
    QTest::newRow("packages of a size") << QList<ShoppingRecipe>{recipe("Cheesecake", 1,
                                                                        {u"2 pkg (8 oz) cream cheese"_s}),
                                                                 recipe("Dip", 1, {u"1 pkg (8 oz) cream cheese"_s})}
                                        << QStringList{u"3 pkg (8 oz) cream cheese [Cheesecake,Dip]"_s}
                                        << QStringList{};
    // The size in brackets is part of what is grouped: the 14 oz cans add to 2 + 1 = 3, while the
    // 28 oz can stays an entry of its own although the ingredient is the same.
    QTest::newRow("cans of two sizes") << QList<ShoppingRecipe>{recipe("Chili", 1, {u"2 (14 oz) cans tomatoes"_s}),
                                                                recipe("Sauce", 1, {u"1 (28 oz) can tomatoes"_s}),
                                                                recipe("Soup", 1, {u"1 (14 oz) can tomatoes"_s})}
                                       << QStringList{u"3 (14 oz) cans tomatoes [Chili,Soup]"_s,
                                                      u"1 (28 oz) can tomatoes [Sauce]"_s}
                                       << QStringList{};
    QTest::newRow("counted in a unit of its own")
        << QList<ShoppingRecipe>{recipe("Chili", 1, {u"2 cans kidney beans"_s}),
                                 recipe("Salad", 1, {u"1 can kidney beans"_s})}
        << QStringList{u"3 cans kidney beans [Chili,Salad]"_s} << QStringList{};
    QTest::newRow("volumes summed in a readable unit")
        << QList<ShoppingRecipe>{recipe("Soup", 1, {u"1 cup milk"_s}), recipe("Sauce", 1, {u"4 tablespoons milk"_s})}
        << QStringList{u"1 1/4 cups milk [Soup,Sauce]"_s} << QStringList{};
    // A tablespoon is three teaspoons, so 1 + 3 = 4 teaspoons, written as 1 1/3 tablespoons. The
    // sum is moved to a larger unit but is still too small for cups.
    QTest::newRow("small volumes in spoons")
        << QList<ShoppingRecipe>{recipe("Soup", 1, {u"1 tsp salt"_s}), recipe("Sauce", 1, {u"1 tbsp salt"_s})}
        << QStringList{u"1 1/3 tablespoons salt [Soup,Sauce]"_s} << QStringList{};
    // 8 oz is about 226.8 g, so the sum is 500 + 226.8 + 500 = 1226.8 g, shown as 1.23 kg. The
    // 1000 g given in metric outweigh the ounces and decide the system.
    QTest::newRow("weights summed, metric when most is metric")
        << QList<ShoppingRecipe>{recipe("Tart", 1, {u"500 g butter"_s}), recipe("Cookies", 1, {u"8 oz butter"_s}),
                                 recipe("Cake", 1, {u"0.5 kg butter"_s})}
        << QStringList{u"1.23 kg butter [Tart,Cookies,Cake]"_s} << QStringList{};
    QTest::newRow("ounces into pounds") << QList<ShoppingRecipe>{recipe("Stew", 1, {u"12 oz beef"_s}),
                                                                 recipe("Pie", 1, {u"1 lb beef"_s})}
                                        << QStringList{u"1 3/4 pounds beef [Stew,Pie]"_s} << QStringList{};
    // Two entries with the same name are right here: turning cups into grams would need the
    // density of the ingredient.
    QTest::newRow("volume and weight never converted")
        << QList<ShoppingRecipe>{recipe("Bread", 1, {u"1 cup flour"_s}), recipe("Cake", 1, {u"200 g flour"_s})}
        << QStringList{u"1 cup flour [Bread]"_s, u"200 g flour [Cake]"_s} << QStringList{};
    // A single amount counts as a range with equal ends, so 2-3 plus 1 is (2+1)-(3+1).
    QTest::newRow("ranges add end by end")
        << QList<ShoppingRecipe>{recipe("Soup", 1, {u"2-3 carrots"_s}), recipe("Stew", 1, {u"1 carrot"_s})}
        << QStringList{u"3-4 carrots [Soup,Stew]"_s} << QStringList{};
    QTest::newRow("size words stay with the name")
        << QList<ShoppingRecipe>{recipe("Cake", 1, {u"3 large eggs"_s}), recipe("Flan", 1, {u"2 large eggs"_s})}
        << QStringList{u"5 large eggs [Cake,Flan]"_s} << QStringList{};
    // Onions give 1 * 2 + 1 = 3. The two salt lines differ only in case and become one, spelled as
    // first met; the ginger line keeps its 2 although the recipe is doubled, and the empty line
    // leaves no trace in either list.
    QTest::newRow("what cannot be summed is listed beside")
        << QList<ShoppingRecipe>{recipe("Soup", 2, {u"salt to taste"_s, u"2-inch piece ginger"_s, u"1 onion"_s}),
                                 recipe("Stew", 1, {u"Salt to taste"_s, u""_s, u"1 onion"_s})}
        << QStringList{u"3 onion [Soup,Stew]"_s}
        << QStringList{u"salt to taste [Soup,Stew]"_s, u"2-inch piece ginger [Soup]"_s};
    // The sugar is given before the cinnamon and comes out after it, so the order follows the
    // ingredient and neither the recipe nor the amount.
    QTest::newRow("sorted by ingredient")
        << QList<ShoppingRecipe>{recipe("Pie", 1, {u"2 apples"_s, u"1 cup sugar"_s, u"1 tsp cinnamon"_s})}
        << QStringList{u"2 apples [Pie]"_s, u"1 tsp cinnamon [Pie]"_s, u"1 cup sugar [Pie]"_s} << QStringList{};
    QTest::newRow("no recipes") << QList<ShoppingRecipe>{} << QStringList{} << QStringList{};
}

// Both lists are compared in each row, so a line that lands in the wrong one, or in both, fails
// even when the sums are right.
void TestShoppingList::sums()
{
    QFETCH(QList<ShoppingRecipe>, recipes);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, aside);
    const ShoppingList list = makeShoppingList(recipes);
    QCOMPARE(entryTexts(list), entries);
    QCOMPARE(asideTexts(list), aside);
}

// Looks at the fields behind the text, for one recipe that names an ingredient twice: 2
// tablespoons are 2/16 cup, so the sum is 1.125 cups in a single entry with "A" as its only
// source.
void TestShoppingList::entryCarriesTheSum()
{
    const ShoppingList list = makeShoppingList({recipe("A", 1, {u"1 cup milk"_s, u"2 tablespoons milk"_s})});
    QCOMPARE(list.entries.size(), 1);
    const ShoppingEntry& e = list.entries.front();
    // QVERIFY leaves the function when it fails, so the pointer is not followed on the next line
    // if it is null. The size check above guards front() in the same way.
    QVERIFY(e.unit);
    QCOMPARE(QString::fromLatin1(e.unit->name), QStringLiteral("cup"));
    QCOMPARE(e.amount.low, 1.125);
    QVERIFY(!e.amount.range);
    QCOMPARE(e.amountText, QStringLiteral("1 1/8 cups"));
    QCOMPARE(e.ingredient, QStringLiteral("milk"));
}

// "rest" is the line after its amount, "name" is what is shown, and "key" is what decides whether
// two names are the same ingredient.
void TestShoppingList::names_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("cut at a comma") << "flour, sifted" << "flour" << "flour";
    QTest::newRow("cut at a bracket") << "butter (softened)" << "butter" << "butter";
    QTest::newRow("of dropped") << "of salt" << "salt" << "salt";
    QTest::newRow("plural key") << "Eggs" << "Eggs" << "egg";
    QTest::newRow("ies") << "cherries" << "cherries" << "cherry";
    QTest::newRow("oes") << "ripe tomatoes" << "ripe tomatoes" << "ripe tomato";
    QTest::newRow("ss stays") << "watercress" << "watercress" << "watercress";
    // Cutting at this bracket would leave an empty name, so the text stays whole.
    QTest::newRow("only a bracket") << "(optional)" << "(optional)" << "(optional)";
    // A bracket in front is a size and is skipped, while one after the name ends it, as in the
    // butter row.
    QTest::newRow("a size before the name") << "(8 oz) cream cheese, softened" << "cream cheese" << "cream cheese";
}

void TestShoppingList::names()
{
    QFETCH(QString, rest);
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(ingredientName(rest), name);
    // The key is made from the expected name, not from the result above, so each function is
    // tested on its own.
    QCOMPARE(ingredientKey(name), key);
}

// What one line adds, for a caller that sums lines itself: lines with the
// same group are summed together.
void TestShoppingList::items_data()
{
    // A group is the ingredient key, the separator 0x1F and a suffix: "v" for volumes, "w" for
    // weights, the unit's name for other units, or nothing for a bare count. Cups and tablespoons
    // of one ingredient therefore meet, cups and grams do not.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("summable");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("volume") << "1 1/2 cups flour, sifted" << true << "flour\x1fv" << "flour" << "cup" << 1.5 << 1.5;
    QTest::newRow("weight") << "200 g Flour" << true << "flour\x1fw" << "Flour" << "gram" << 200.0 << 200.0;
    // The literal is split after \x1f because a hex escape takes every hex digit that follows, and
    // the "c" of "clove" would be read as part of it.
    QTest::newRow("counted in a unit") << "2-3 cloves garlic" << true << "garlic\x1f" "clove" << "garlic" << "clove" << 2.0 << 3.0;
    QTest::newRow("counted alone") << "3 eggs" << true << "egg\x1f" << "eggs" << "" << 3.0 << 3.0;
    QTest::newRow("size word in the name") << "2 large onions" << true << "large onion\x1f" << "large onions" << "" << 2.0 << 2.0;
    // For lines that cannot be summed the two zeros only fill the columns; items() does not
    // compare them.
    QTest::newRow("no amount") << "salt to taste" << false << "" << "" << "" << 0.0 << 0.0;
    QTest::newRow("a length") << "1 inch ginger" << false << "" << "" << "" << 0.0 << 0.0;
    QTest::newRow("blank") << "   " << false << "" << "" << "" << 0.0 << 0.0;
}

void TestShoppingList::items()
{
    QFETCH(QString, line);
    QFETCH(bool, summable);
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(double, low);
    QFETCH(double, high);
    const ShoppingItem item = shoppingItem(line);
    QCOMPARE(item.summable, summable);
    QCOMPARE(item.group, group);
    QCOMPARE(item.name, name);
    // A bare count such as "3 eggs" has no unit, so a null pointer is compared as an empty name.
    QCOMPARE(item.unit ? QString::fromLatin1(item.unit->name) : QString(), unit);
    if (summable) {
        QCOMPARE(item.amount.low, low);
        QCOMPARE(item.amount.high, high);
    }
}

// The base amount is in millilitres or grams. The rows sit near the switches: 999 stays in the
// small metric unit and 1000 already gives litres, 400 g is below a pound and 454 g just above it,
// and 60 ml, about a quarter cup, is enough for cups.
void TestShoppingList::readableUnits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("base");
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("unit");
    // The kind travels as an int, which Qt Test can store and print as it is, and is cast back in
    // readableUnits().
    const int volume = int(UnitKind::Volume), weight = int(UnitKind::Weight);
    QTest::newRow("millilitres") << volume << 999.0 << true << "millilitre";
    QTest::newRow("litres") << volume << 1000.0 << true << "litre";
    QTest::newRow("teaspoons") << volume << 10.0 << false << "teaspoon";
    QTest::newRow("tablespoons") << volume << 30.0 << false << "tablespoon";
    QTest::newRow("cups") << volume << 60.0 << false << "cup";
    QTest::newRow("grams") << weight << 999.0 << true << "gram";
    QTest::newRow("kilograms") << weight << 1500.0 << true << "kilogram";
    QTest::newRow("ounces") << weight << 400.0 << false << "ounce";
    QTest::newRow("pounds") << weight << 454.0 << false << "pound";
}

void TestShoppingList::readableUnits()
{
    QFETCH(int, kind);
    QFETCH(double, base);
    QFETCH(bool, metric);
    QFETCH(QString, unit);
    QCOMPARE(QString::fromLatin1(readableUnit(UnitKind(kind), base, metric)->name), unit);
}

QTEST_GUILESS_MAIN(TestShoppingList)
#include "tst_shopping_list.moc"
