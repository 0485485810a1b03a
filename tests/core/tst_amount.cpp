// Ingredient amounts: what the parser reads from a line and how amounts are
// written back; checked against real web ingredient lines when they are at
// hand.
#include "data/amount.h"
#include "fail_on_warning.h"
#include "shared_data.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>

using namespace cko;
using namespace cko::amount;

namespace {

// A file that cannot be opened gives an empty list rather than an error, just as an empty file
// does, so a caller has to notice the difference by other means, such as comparing line counts.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // A final line break leaves one empty string behind the last line: "a\nb\n" splits into three
    // parts and ends as two. Only that one is dropped. Blank lines elsewhere must stay, because
    // the lists are matched by index and a blank line in a peer's file means that it read no
    // amount.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A null unit gives a null QString, which compares equal to an empty one, so the tables can write
// "" for an amount without a unit.
QString unitName(const IngredientAmount& a) { return a.unit ? QString::fromLatin1(a.unit->name) : QString(); }

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data is
// not a test of its own: it fills the table for the slot of the same name without the ending,
// which then runs once for each row. The two names must therefore stay paired.
class TestAmount : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, and for one with a table before each row, so
    // the warning check is set up again each time.
    void init() { cko::test::failOnAnyWarning(); }
    void reads_data();
    void reads();
    void sizes_data();
    void sizes();
    void units_data();
    void units();
    void writes_data();
    void writes();
    void quantities_data();
    void quantities();
    void notQuantities();
    void hardCases_data();
    void hardCases();
    void agreesWithPeersOnRealLines();
};

// The columns must stand in the order in which row() streams its values, and their types must
// match those fetched in reads(). Qt Test checks both only at run time, so a mismatch still
// compiles.
void TestAmount::reads_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("hasAmount");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("rest");

    // The typed parameters also convert the literals: a plain 3 becomes the double that the low
    // and high columns require, where streaming it directly would put an int into them.
    auto row = [](const char* name, const char* line, bool has, double low, double high, const char* amountText,
                  const char* unit, const char* unitText, const char* rest) {
        QTest::newRow(name) << QString::fromUtf8(line) << has << low << high << QString::fromUtf8(amountText)
                            << QString::fromLatin1(unit) << QString::fromUtf8(unitText) << QString::fromUtf8(rest);
    };
    row("whole number", "3 cups water", true, 3, 3, "3", "cup", "cups", "water");
    row("decimal point", "1.5 kg potatoes", true, 1.5, 1.5, "1.5", "kilogram", "kg", "potatoes");
    row("decimal comma", "1,5 dl cream", true, 1.5, 1.5, "1,5", "decilitre", "dl", "cream");
    // Together with the row before, this pins how a comma is read: "1,5" with one digit behind it
    // is 1.5, while "1,000" with three is a thousand.
    row("thousands comma", "1,000 g flour", true, 1000, 1000, "1,000", "gram", "g", "flour");
    row("fraction", "3/4 teaspoon salt", true, 0.75, 0.75, "3/4", "teaspoon", "teaspoon", "salt");
    row("mixed number", "4 1/2 cups water", true, 4.5, 4.5, "4 1/2", "cup", "cups", "water");
    // The hyphen joins a whole number to its fraction here, so this is 1.5 and not a range from 1
    // to 1/2. In "1 1/2-2" below, the hyphen stands between two rising values and does make a
    // range.
    row("mixed with a hyphen", "1-1/2 pounds potatoes", true, 1.5, 1.5, "1-1/2", "pound", "pounds", "potatoes");
    row("mixed number with and", "1 and 1/4 cups sugar", true, 1.25, 1.25, "1 and 1/4", "cup", "cups", "sugar");
    row("Windows-1252 half", "½ teaspoon salt", true, 0.5, 0.5, "½", "teaspoon", "teaspoon", "salt");
    row("Windows-1252 quarter after a number", "1¼ cups milk", true, 1.25, 1.25, "1¼", "cup", "cups", "milk");
    row("three quarters after a blank", "2 ¾ cups flour", true, 2.75, 2.75, "2 ¾", "cup", "cups", "flour");
    row("Unicode third", "⅓ cup sugar", true, 1.0 / 3, 1.0 / 3, "⅓", "cup", "cup", "sugar");
    row("fraction slash", "1⁄2 cup oil", true, 0.5, 0.5, "1⁄2", "cup", "cup", "oil");
    row("range with a hyphen", "2-3 large leeks, sliced", true, 2, 3, "2-3", "large", "large", "leeks, sliced");
    row("range with an en dash", "2–3 tbsp oil", true, 2, 3, "2–3", "tablespoon", "tbsp", "oil");
    row("range in words", "2 to 3 cloves garlic", true, 2, 3, "2 to 3", "clove", "cloves", "garlic");
    row("range from a mixed number", "1 1/2-2 cups stock", true, 1.5, 2, "1 1/2-2", "cup", "cups", "stock");
    row("range with blanks", "4 - 6 chicken thighs", true, 4, 6, "4 - 6", "", "", "chicken thighs");
    // A range must rise. As 2 is less than 3, the amount ends after "3", both ends are 3, and the
    // hyphen stays in the rest with the number behind it.
    row("a falling second number is no range", "3-2 apples", true, 3, 3, "3", "", "", "-2 apples");
    row("number word", "one onion, chopped", true, 1, 1, "one", "", "", "onion, chopped");
    row("half", "half a lemon", true, 0.5, 0.5, "half a", "", "", "lemon");
    row("a pinch", "a pinch of salt", true, 1, 1, "a", "pinch", "pinch", "of salt");
    row("a half cup", "a half cup milk", true, 0.5, 0.5, "a half", "cup", "cup", "milk");
    // "a" counts as 1 only when something countable follows: "a pinch" above gives 1 pinch. Here
    // no unit follows, so nothing is taken off and the whole line is the rest.
    row("a before no unit is text", "A splash of cream", false, 0, 0, "", "", "", "A splash of cream");
    row("no amount", "Kosher salt and pepper", false, 0, 0, "", "", "", "Kosher salt and pepper");
    row("unit with no amount stays text", "pinch of salt", false, 0, 0, "", "", "", "pinch of salt");
    // parse() wants something to be counted, so a lone number stays text. parseQuantity() has no
    // such rule, which is why quantities() can pass it bare numbers.
    row("a number alone counts nothing", "2", false, 0, 0, "", "", "", "2");
    // "1/2-inch" is a length that describes the slices, so the fraction must not join the 6 to
    // make 6.5. Compare "4 1/2 cups", where no hyphen ties the fraction to the unit and the amount
    // is 4.5.
    row("fraction before a hyphenated length", "6 1/2-inch slices of bread", true, 6, 6, "6", "", "", "1/2-inch slices of bread");
    row("vulgar before a hyphenated length", "2 ½-inch rounds of leek", true, 2, 2, "2", "", "",
        "½-inch rounds of leek");
    row("empty line", "", false, 0, 0, "", "", "", "");
    row("unit against the number", "455g squash", true, 455, 455, "455", "gram", "g", "squash");
    row("abbreviation with a full stop", "2 Tbsp. butter", true, 2, 2, "2", "tablespoon", "Tbsp.", "butter");
    // Case decides between these two one-letter units: T is a tablespoon and t a teaspoon. Longer
    // spellings such as "TBSP" and "Cups" in units_data() are found in other cases too, so
    // lowering the case before the lookup would break this row.
    row("capital T is a tablespoon", "1 T sugar", true, 1, 1, "1", "tablespoon", "T", "sugar");
    row("small t is a teaspoon", "1 t sugar", true, 1, 1, "1", "teaspoon", "t", "sugar");
    row("Meal-Master abbreviation", "2 tb Oil", true, 2, 2, "2", "tablespoon", "tb", "Oil");
    // The bracketed "(s)" belongs to the unit's text. It must not be taken for a size, as "(14
    // oz)" is in sizes_data(), nor be left at the start of the rest.
    row("unit with a bracketed plural", "4 tablespoon(s) olive oil", true, 4, 4, "4", "tablespoon", "tablespoon(s)", "olive oil");
    row("two-word unit", "8 fl oz milk", true, 8, 8, "8", "fluid ounce", "fl oz", "milk");
    // A unit has to match as a whole word. Otherwise "cup" would be taken off and "cakes" left as
    // the ingredient.
    row("a word that starts like a unit", "2 cupcakes", true, 2, 2, "2", "", "", "cupcakes");
    row("leading blanks", "   2 eggs", true, 2, 2, "2", "", "", "eggs");
    row("hyphenated length", "2-inch piece ginger", true, 2, 2, "2", "inch", "inch", "piece ginger");
}

void TestAmount::reads()
{
    QFETCH(QString, line);
    QFETCH(bool, hasAmount);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, amountText);
    QFETCH(QString, unit);
    QFETCH(QString, unitText);
    QFETCH(QString, rest);
    const IngredientAmount a = parse(line);
    QCOMPARE(a.hasAmount, hasAmount);
    // The spans are resolved against the very line that was parsed. This check also runs without
    // an amount, where the span must come out empty.
    QCOMPARE(a.amountSpan.of(line).toString(), amountText);
    if (hasAmount) {
        QCOMPARE(a.amount.low, low);
        QCOMPARE(a.amount.high, high);
        // The range flag must be set exactly when the ends differ: true for "2-3", false for
        // "3-2", where the second number is refused.
        QCOMPARE(a.amount.range, low != high);
    }
    QCOMPARE(unitName(a), unit);
    QCOMPARE(a.unitText(line).toString(), unitText);
    QCOMPARE(a.rest(line).toString(), rest);
}

// A size is what one container holds, kept apart from the count: "2 14.5-ounce cans beans" is an
// amount of 2 with the unit can, and a size of 14.5 ounces. The size's text includes whatever
// marks it, such as the parentheses or the "x", so that none of it is left in the rest.
void TestAmount::sizes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("sizeUnit");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("rest");
    QTest::newRow("in parentheses") << "1 (14 oz) can tomatoes" << 1.0 << 14.0 << "ounce" << "(14 oz)" << "can" << "tomatoes";
    QTest::newRow("hyphenated") << "2 14.5-ounce cans beans" << 2.0 << 14.5 << "ounce" << "14.5-ounce" << "can" << "beans";
    QTest::newRow("hyphen then a blank") << "1 13- ounce can of broth" << 1.0 << 13.0 << "ounce" << "13- ounce" << "can"
                                         << "of broth";
    QTest::newRow("times") << "2 x 400 g tins tomatoes" << 2.0 << 400.0 << "gram" << "x 400 g" << "tin" << "tomatoes";
    QTest::newRow("vulgar size") << QString::fromUtf8("1 28½-ounce can passata") << 1.0 << 28.5 << "ounce"
                                 << QString::fromUtf8("28½-ounce") << "can" << "passata";
    QTest::newRow("a before a size") << "a 10-ounce bag of spinach" << 1.0 << 10.0 << "ounce" << "10-ounce" << "bag" << "of spinach";
    QTest::newRow("word amount") << "Two 12-ounce jars salsa" << 2.0 << 12.0 << "ounce" << "12-ounce" << "jar" << "salsa";
}

void TestAmount::sizes()
{
    QFETCH(QString, line);
    QFETCH(double, amount);
    QFETCH(double, size);
    QFETCH(QString, sizeUnit);
    QFETCH(QString, sizeText);
    QFETCH(QString, unit);
    QFETCH(QString, rest);
    const IngredientAmount a = parse(line);
    QVERIFY(a.hasAmount);
    QCOMPARE(a.amount.low, amount);
    QVERIFY(a.hasSize);
    QCOMPARE(a.size.low, size);
    // QVERIFY leaves the function when it fails, so a null sizeUnit is not dereferenced on the
    // next line.
    QVERIFY(a.sizeUnit);
    QCOMPARE(QString::fromLatin1(a.sizeUnit->name), sizeUnit);
    QCOMPARE(a.sizeSpan.of(line).toString(), sizeText);
    QCOMPARE(unitName(a), unit);
    QCOMPARE(a.rest(line).toString(), rest);
}

void TestAmount::units_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mealMaster");
    // The kind is written as the enum here and streamed as an int, which spares UnitKind a
    // metatype declaration. An empty mm, as for clove, means that the unit has no Meal-Master
    // abbreviation.
    const struct {
        const char* word;
        const char* name;
        UnitKind kind;
        const char* mm;
    } rows[] = {
        {"c", "cup", UnitKind::Volume, "c"},          {"Cups", "cup", UnitKind::Volume, "c"},
        {"tbsp", "tablespoon", UnitKind::Volume, "tb"}, {"TBSP", "tablespoon", UnitKind::Volume, "tb"},
        {"tsp.", "teaspoon", UnitKind::Volume, "ts"},  {"oz", "ounce", UnitKind::Weight, "oz"},
        {"lbs", "pound", UnitKind::Weight, "lb"},      {"grams", "gram", UnitKind::Weight, "g"},
        {"kg", "kilogram", UnitKind::Weight, "kg"},    {"mL", "millilitre", UnitKind::Volume, "ml"},
        {"liters", "litre", UnitKind::Volume, "l"},    {"pinch", "pinch", UnitKind::Count, "pn"},
        {"dashes", "dash", UnitKind::Count, "ds"},     {"cans", "can", UnitKind::Count, "cn"},
        {"pkg", "package", UnitKind::Count, "pk"},     {"sm", "small", UnitKind::Count, "sm"},
        {"medium", "medium", UnitKind::Count, "md"},   {"lg", "large", UnitKind::Count, "lg"},
        {"fl oz", "fluid ounce", UnitKind::Volume, "fl"}, {"pints", "pint", UnitKind::Volume, "pt"},
        {"qt", "quart", UnitKind::Volume, "qt"},       {"gallon", "gallon", UnitKind::Volume, "ga"},
        {"cl", "centilitre", UnitKind::Volume, "cl"},  {"dl", "decilitre", UnitKind::Volume, "dl"},
        {"mg", "milligram", UnitKind::Weight, "mg"},   {"ea", "each", UnitKind::Count, "ea"},
        {"slices", "slice", UnitKind::Count, "sl"},    {"bunch", "bunch", UnitKind::Count, "bn"},
        {"drops", "drop", UnitKind::Count, "dr"},      {"carton", "carton", UnitKind::Count, "ct"},
        {"cloves", "clove", UnitKind::Count, ""},
    };
    for (const auto& r : rows)
        QTest::newRow(r.word) << QString::fromLatin1(r.word) << QString::fromLatin1(r.name) << int(r.kind)
                              << QString::fromLatin1(r.mm);
    // The empty name tells units() to expect a null pointer. The other two values only fill their
    // columns and are not compared.
    QTest::newRow("not a unit") << "flour" << "" << int(UnitKind::None) << "";
}

void TestAmount::units()
{
    QFETCH(QString, word);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, mealMaster);
    const Unit* u = findUnit(word);
    if (name.isEmpty()) {
        QVERIFY(!u);
        return;
    }
    QVERIFY(u);
    QCOMPARE(QString::fromLatin1(u->name), name);
    QCOMPARE(int(u->kind), kind);
    QCOMPARE(QString::fromLatin1(u->mealMaster), mealMaster);
    // This compares pointers, not contents: looking a unit up by its full name must lead to the
    // same Unit object as looking it up by any spelling in the table.
    QCOMPARE(unitNamed(name), u);
}

void TestAmount::writes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("text");
    // The parameters are not in column order: text comes before metric and point so that those two
    // can have defaults. The stream puts them back in the order of the columns.
    auto row = [](const char* name, double v, NumberForm f, const char* text, bool metric = false, QChar point = u'.') {
        QTest::newRow(name) << v << int(f) << QString(point) << metric << QString::fromUtf8(text);
    };
    row("whole", 3, NumberForm::Whole, "3");
    row("a third times three", (1.0 / 3) * 3, NumberForm::Fraction, "1");
    row("nearly one", 0.9999, NumberForm::Fraction, "1");
    // The form is a preference, not a command: 1.5 cannot be written as a whole number, so it gets
    // a fraction.
    row("one and a half", 1.5, NumberForm::Whole, "1 1/2");
    row("two thirds", 2.0 / 3, NumberForm::Fraction, "2/3");
    row("three eighths", 0.375, NumberForm::Fraction, "3/8");
    row("a sixteenth", 0.0625, NumberForm::Fraction, "1/16");
    // The nearest sixteenth is 1/16, or 0.0625, which would be a quarter too small, so the value
    // falls back to two decimals.
    row("no fraction fits a small value", 0.0833333, NumberForm::Fraction, "0.08");
    // 7.03 times 16 is 112.48, which rounds to 112 sixteenths, exactly 7. The error of 0.03 is
    // small beside 7, unlike in the row before.
    row("a large value to the sixteenth", 7.03, NumberForm::Fraction, "7");
    row("vulgar half", 1.5, NumberForm::Vulgar, "1½");
    row("vulgar three quarters alone", 0.75, NumberForm::Vulgar, "¾");
    row("vulgar form without a character", 1.0 / 3, NumberForm::Vulgar, "1/3");
    row("word written as a number", 0.5, NumberForm::Word, "1/2");
    row("decimal", 1.25, NumberForm::Decimal, "1.25");
    row("decimal comma", 1.5, NumberForm::Decimal, "1,5", false, u',');
    row("metric whole", 375, NumberForm::Whole, "375", true);
    row("metric tens", 12.5, NumberForm::Whole, "12.5", true);
    // Metric amounts get decimals instead of fractions, whatever the form, and lose digits as they
    // grow: 1.6667 becomes 1.67, 83.333 becomes 83 and 187.5 becomes 188. Yet 12.5 keeps its half.
    row("metric hundreds rounded", 333.333, NumberForm::Whole, "333", true);
    row("metric tens rounded", 83.333, NumberForm::Whole, "83", true);
    row("metric hundreds and a half", 187.5, NumberForm::Whole, "188", true);
    row("metric small", 1.6667, NumberForm::Fraction, "1.67", true);
}

void TestAmount::writes()
{
    QFETCH(double, value);
    QFETCH(int, form);
    QFETCH(QString, point);
    QFETCH(bool, metric);
    QFETCH(QString, text);
    // The column holds the decimal mark as a string made from one QChar, so index 0 is there in
    // every row.
    QCOMPARE(writeNumber(value, NumberForm(form), point.at(0).unicode(), metric), text);
}

// "2-3", "2 - 3" and "2 to 3" have the same ends but must each come back as they were, so a
// Quantity has to carry the separator and the number form besides its two values.
void TestAmount::quantities_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    // Read back as written, in the line's own form.
    for (const char* line : {"2-3", "2 - 3", "2 to 3", "1 1/2-2", "1 1/2", "3/4", "1,5", "1.25", "½", "1¾"})
        QTest::newRow(line) << QString::fromUtf8(line) << QString::fromUtf8(line);
    // Two spellings are not kept: a number word comes back in digits, and a hyphen inside a mixed
    // number becomes a blank.
    QTest::newRow("word") << "one" << "1";
    QTest::newRow("mixed with a hyphen") << "1-1/2" << "1 1/2";
}

void TestAmount::notQuantities()
{
    Quantity q;
    // The 7 is a marker that none of the texts could produce; finding it unchanged at the end
    // shows that a refused text leaves the caller's low value alone.
    q.low = 7;
    // The whole text must be a quantity, so "2 cups" and "1 1/2 x" are refused although they begin
    // with one. "1/0" has the shape of a fraction but no value.
    for (const char* text : {"", "cup", "2 cups", "1/0", "a", "1 1/2 x"})
        QVERIFY2(!parseQuantity(QString::fromUtf8(text), q), text);
    QCOMPARE(q.low, 7.0);
}

void TestAmount::quantities()
{
    QFETCH(QString, line);
    QFETCH(QString, written);
    Quantity q;
    QVERIFY(parseQuantity(line, q));
    QCOMPARE(writeQuantity(q), written);
    // The unit is added because parse() takes a number alone for text. Both ways in must then give
    // the same quantity, written form included.
    const IngredientAmount a = parse(line + QStringLiteral(" cups"));
    QVERIFY(a.hasAmount);
    QCOMPARE(writeQuantity(a.amount), written);
}

// Lines of the kinds that other parsers disagree on or all miss, read by what
// the line itself says; a range keeps both ends.
void TestAmount::hardCases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("hasAmount");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("unit");
    auto row = [](const char* name, const char* line, bool has, double low, double high, const char* unit) {
        QTest::newRow(name) << QString::fromUtf8(line) << has << low << high << QString::fromLatin1(unit);
    };
    row("vulgar after a number", "2½ pounds beef chuck", true, 2.5, 2.5, "pound");
    row("Unicode two thirds after a number", "1⅔ cups rolled oats", true, 5.0 / 3, 5.0 / 3, "cup");
    row("range with an en dash", "5–6 tablespoons butter", true, 5, 6, "tablespoon");
    // The second end is itself a mixed number, so the range must run to 9.5 and not stop at 9 with
    // "1/2 cups" left over.
    row("range to a mixed number", "8-9 1/2 cups bread flour", true, 8, 9.5, "cup");
    row("range from a vulgar fraction", "½-1 teaspoon chili flakes", true, 0.5, 1, "teaspoon");
    row("range in words from a fraction", "¼ to 1/2 cup cream", true, 0.25, 0.5, "cup");
    row("mixed number with a hyphen", "2-1/4 cups buttermilk", true, 2.25, 2.25, "cup");
    row("mixed number with and", "2 and 1/2 cups stock", true, 2.5, 2.5, "cup");
    // The parentheses stand between the amount and its unit, and the reader must look past them:
    // the unit is teaspoon, not the gram inside.
    row("equivalent weight in parentheses", "1½ (7 g) teaspoons yeast", true, 1.5, 1.5, "teaspoon");
    row("metric against its number, an ounce after", "250g/9oz dark chocolate", true, 250, 250, "gram");
    // No count stands before the weight, so 800 grams is the amount itself. In the next row a
    // count does come first, which makes "10-ounce" a size and the bag the unit.
    row("hyphenated metric unit", "800-gram can of tomatoes", true, 800, 800, "gram");
    row("number word with a size", "Two 10-ounce (280g) bags spinach", true, 2, 2, "bag");
    row("decimal comma", "0,75 l stock", true, 0.75, 0.75, "litre");
    // An amount is read only at the start of a line. Here and in the next row words come before
    // the 2, so it stays part of the text.
    row("amount inside the words is no amount", "Zest of 2 limes", false, 0, 0, "");
    row("label before the amount is no amount", "Garnish: 2 sprigs mint", false, 0, 0, "");
}

void TestAmount::hardCases()
{
    QFETCH(QString, line);
    QFETCH(bool, hasAmount);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, unit);
    const IngredientAmount a = parse(line);
    QCOMPARE(a.hasAmount, hasAmount);
    if (hasAmount) {
        // An absolute tolerance lets values such as 5/3 differ in their last bits, depending on
        // whether they were reached as 5/3 or as 1 + 2/3.
        QVERIFY(std::fabs(a.amount.low - low) < 1e-9);
        QVERIFY(std::fabs(a.amount.high - high) < 1e-9);
    }
    QCOMPARE(unitName(a), unit);
}

// The amount read from each of the web's English ingredient lines, against
// what three other parsers read. Where all three agree, ours must agree on
// at least 99.5 % of the lines; where it does not, the line itself shows
// why (a number word, which the others do not read). Where they disagree,
// ours reads as one of them does or reads a number word; the table of hard
// cases above holds lines of those kinds.
void TestAmount::agreesWithPeersOnRealLines()
{
    const QString dir = test::sharedData(QStringLiteral("webdata"));
    // Without the lines the test is skipped, not failed. Only this file is looked for; a peer file
    // that cannot be read gives no lines and is caught by the size check below.
    if (dir.isEmpty() || !QFile::exists(dir + QStringLiteral("/web_ing_lines_en.txt")))
        QSKIP("the web ingredient lines (shared/webdata) are not here");
    const QString web = dir + QStringLiteral("/");
    const QStringList lines = readLines(web + QStringLiteral("web_ing_lines_en.txt"));
    const QStringList peers[] = {readLines(web + QStringLiteral("amt_gourmand_head.txt")),
                                 readLines(web + QStringLiteral("amt_mealie.txt")),
                                 readLines(web + QStringLiteral("amt_tandoor.txt"))};
    // Line i of each peer file is that parser's reading of ingredient line i. Equal sizes are what
    // make the at(i) calls in the loop valid.
    for (const QStringList& p : peers)
        QCOMPARE(p.size(), lines.size());

    // An empty entry means that the peer read no amount, so ours must have none either. Only the
    // low end is compared, so a range matches by its start. The tolerance leaves room for values
    // rounded to three decimals: 0.333 for 1/3 is off by about 0.00033.
    auto sameAs = [](const IngredientAmount& a, const QString& theirs) {
        return theirs.isEmpty() ? !a.hasAmount : a.hasAmount && std::fabs(a.amount.low - theirs.toDouble()) < 0.00051;
    };
    // Each line raises exactly one of agreed and disputed. The others split those two up, except
    // ranges, which is counted over both kinds of line.
    int agreed = 0, ours = 0, wordAmounts = 0, disputed = 0, withOne = 0, disputedWords = 0, ranges = 0;
    QStringList misses;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& expected = peers[0].at(i);
        const IngredientAmount a = parse(lines.at(i));
        ranges += a.amount.range;
        // The entries are compared as text with the first peer's, so two spellings of the same
        // number would count as a disagreement.
        if (peers[1].at(i) != expected || peers[2].at(i) != expected) {
            // Where they disagree, ours reads what one of them reads, or a
            // number word that none of them reads.
            ++disputed;
            // The order matters: a number word that a peer reads the same way counts as withOne,
            // and only one that matches none of them reaches disputedWords.
            if (sameAs(a, peers[0].at(i)) || sameAs(a, peers[1].at(i)) || sameAs(a, peers[2].at(i)))
                ++withOne;
            else if (a.amount.form == NumberForm::Word)
                ++disputedWords;
            else if (misses.size() < 40)
                misses << QStringLiteral("%1 | ours %2 | theirs disagree").arg(lines.at(i), QString::number(a.amount.low));
            // A disputed line must not go on to the count below, or it would weigh on the share of
            // agreed lines.
            continue;
        }
        ++agreed;
        if (sameAs(a, expected)) {
            ++ours;
        } else if (expected.isEmpty() && a.amount.form == NumberForm::Word) {
            // These lines are not listed as misses, but they are in agreed and not in ours, so
            // they lower the share: with 1000 agreed lines, 6 number words alone would give 99.4
            // and fail the test.
            ++wordAmounts;
        } else if (misses.size() < 40) {
            // The limit of 40 is shared with the disputed lines above. It shortens only the
            // printed list; the counts that decide the result go on.
            misses << QStringLiteral("%1 | ours %2 | theirs %3")
                          .arg(lines.at(i), a.hasAmount ? QString::number(a.amount.low) : QStringLiteral("-"), expected);
        }
    }
    const double share = 100.0 * ours / agreed;
    qInfo("%d of %d lines where the three agree (%.2f %%); %d more read a number word the others do not", ours, agreed,
          share, wordAmounts);
    qInfo("%d lines where they disagree: %d read as one of them does, %d a number word; %d ranges read whole", disputed,
          withOne, disputedWords, ranges);
    // The misses are printed before the checks, because a failing QVERIFY2 or QCOMPARE leaves the
    // function at once.
    for (const QString& m : misses)
        qInfo("%s", qPrintable(m));
    QVERIFY2(share >= 99.5, qPrintable(QString::number(share)));
    // Unlike the share above, this allows no exceptions: one disputed line that matches no peer
    // and is no number word fails the test.
    QCOMPARE(withOne + disputedWords, disputed);
}

// The guiless main makes a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
