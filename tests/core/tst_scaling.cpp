// Ingredient lines for another number served: amounts multiplied and
// written back readably, unit words following their number, and lines with
// nothing to multiply left as they are and marked.
#include "data/scaling.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko::amount;
using namespace Qt::StringLiterals;

// Runs ingredient lines through scaleLine, scalableLine and servingsFactor and compares the
// resulting text, pieces and factors with fixed expectations. The two _data functions fill tables
// whose rows QTest hands one at a time to the function of the same name without that ending. Two
// further checks stand alone: factors that must leave a line untouched, and one line cut into
// pieces and written again at half size. The class keeps no state between tests, so they do not
// depend on their order.
class TestScaling : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again for each data row, so no row runs
    // without the setting.
    void init() { cko::test::failOnAnyWarning(); }
    void scales_data();
    void scales();
    void factorOneKeepsTheLine();
    void piecesWriteTheLine();
    void servings_data();
    void servings();
};

void TestScaling::scales_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("scaled");
    QTest::addColumn<bool>("scalable");
    // The literals hold signs such as ½ and the en dash, hence fromUtf8. The last argument is left
    // out unless the line must come back unscaled.
    auto row = [](const char* name, const char* line, double factor, const char* scaled, bool scalable = true) {
        QTest::newRow(name) << QString::fromUtf8(line) << factor << QString::fromUtf8(scaled) << scalable;
    };
    row("a third cup times three", "1/3 cup sugar", 3, "1 cup sugar");
    row("eggs halved", "3 eggs", 0.5, "1 1/2 eggs");
    row("unit word becomes plural", "1 cup milk", 2, "2 cups milk");
    // 1 1/2 times 1/3 is 1/2, which takes the singular although the line had the plural.
    row("unit word becomes singular", "1 1/2 cups flour", 1.0 / 3, "1/2 cup flour");
    row("capitals kept", "1 Cup Milk", 3, "3 Cups Milk");
    row("abbreviation unchanged", "1 tbsp oil", 2, "2 tbsp oil");
    // The line already has the singular after 2, so the word is left alone at 4 instead of being
    // corrected.
    row("the cook's own singular kept", "2 cup rice", 2, "4 cup rice");
    row("range both ends", "2-3 cloves garlic", 2, "4-6 cloves garlic");
    row("range in words", "2 to 3 tablespoons honey", 0.5, "1 to 1 1/2 tablespoons honey");
    row("range with an en dash", "1–2 tsp salt", 1.5, "1 1/2–3 tsp salt");
    row("vulgar fraction", "½ teaspoon salt", 3, "1½ teaspoons salt");
    row("decimal comma", "1,5 dl cream", 3, "4,5 dl cream");
    // 250 / 3 is 83.33; the grams come back as a whole number, not as 83 1/3.
    row("metric in decimals", "250 g butter", 1.0 / 3, "83 g butter");
    row("metric litres", "1 l stock", 1.5, "1.5 l stock");
    row("a word amount", "a pinch of salt", 2, "2 pinches of salt");
    row("half a", "half a lemon", 3, "1 1/2 lemon");
    // The size stands between the number and its unit word, so "can" must still follow the 2 and
    // not the 14.
    row("the size of a can stays", "1 (14 oz) can tomatoes", 2, "2 (14 oz) cans tomatoes");
    row("a size after a counted unit stays", "1 pkg. (8 oz) cream cheese", 2, "2 pkg. (8 oz) cream cheese");
    row("a hyphenated size stays", "2 14-ounce cans beans", 1.5, "3 14-ounce cans beans");
    row("an equivalent beside scales", "1 1/4 cups / 160 g flour", 2, "2 1/2 cups / 320 g flour");
    row("an equivalent in brackets scales", "60 grams (½ cup) oats", 3, "180 grams (1½ cups) oats");
    row("an equivalent before the unit scales", "1½ (7 g) teaspoons yeast", 2, "3 (14 g) teaspoons yeast");
    row("a measure added scales", "1 cup plus 2 tablespoons water", 2, "2 cups plus 4 tablespoons water");
    row("two equivalents in brackets", "¼ cup (2 oz/60 g) butter", 2, "½ cup (4 oz/120 g) butter");
    row("measures among the words stay", "2 potatoes, cut into 1/2-inch cubes", 2, "4 potatoes, cut into 1/2-inch cubes");
    // 1/3 times 2.9999 is 0.99997. It has to be written as 1, and the unit must stay singular.
    row("nearly one", "1/3 cup oil", 2.9999, "1 cup oil");
    row("salt to taste is not scaled", "salt to taste", 2, "salt to taste", false);
    row("a length is not scaled", "2-inch piece ginger", 2, "2-inch piece ginger", false);
    row("a heading is not scaled", "For the sauce:", 2, "For the sauce:", false);
}

void TestScaling::scales()
{
    QFETCH(QString, line);
    QFETCH(double, factor);
    QFETCH(QString, scaled);
    QFETCH(bool, scalable);
    // Starts as the opposite of the expected answer, so the comparison below fails if scaleLine
    // does not set the flag.
    bool wasScaled = !scalable;
    QCOMPARE(scaleLine(line, factor, &wasScaled), scaled);
    QCOMPARE(wasScaled, scalable);
}

void TestScaling::factorOneKeepsTheLine()
{
    for (const char* line : {"1 1/2-2 cups stock", "1,5 dl cream", "½ tsp salt", "a pinch of salt", "1 (14 oz) can",
                             "salt to taste", "60 grams (½ cup) oats"}) {
        const QString text = QString::fromUtf8(line);
        QCOMPARE(scaleLine(text, 1), text);
        QCOMPARE(scaleLine(text, 0), text);  // no factor: as it is
        QCOMPARE(scaleLine(text, -2), text);
    }
}

// The pieces carry what a page script needs: numbers with their form, and
// unit words with both forms and the number they follow.
void TestScaling::piecesWriteTheLine()
{
    const ScalableLine cut = scalableLine(u"2-3 cups / 500 ml stock");
    QVERIFY(cut.scalable);
    QStringList kinds;
    for (const LinePiece& p : cut.pieces)
        kinds << QStringLiteral("%1:%2").arg(int(p.kind)).arg(p.text);
    // Kinds are compared as integers: 0 is plain text, 1 a number, 2 a unit word. Renumbering the
    // enumerators breaks this list.
    QCOMPARE(kinds,
             QStringList({u"1:2"_s, u"0:-"_s, u"1:3"_s, u"0: "_s, u"2:cups"_s, u"0: / "_s, u"1:500"_s, u"0: "_s,
                          u"2:ml"_s, u"0: stock"_s}));
    // The 2 leads to the "3", so the unit word follows the upper end of the range.
    QCOMPARE(cut.pieces.at(4).number, 2);
    QCOMPARE(cut.pieces.at(4).singular, QStringLiteral("cup"));
    QCOMPARE(cut.pieces.at(4).plural, QStringLiteral("cups"));
    QVERIFY(cut.pieces.at(6).metric);
    // Halving gives 1 to 1 1/2; the word stays "cups" because 1 1/2 decides, not the 1. The metric
    // 500 becomes 250.
    QCOMPARE(cut.write(0.5), QStringLiteral("1-1 1/2 cups / 250 ml stock"));
}

void TestScaling::servings_data()
{
    QTest::addColumn<double>("served");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("factor");
    QTest::newRow("four to six") << 4.0 << 6.0 << 1.5;
    QTest::newRow("eight to two") << 8.0 << 2.0 << 0.25;
    // Zero or negative servings give no usable ratio, so the factor falls back to 1, which leaves
    // lines as they are.
    QTest::newRow("none served") << 0.0 << 6.0 << 1.0;
    QTest::newRow("none wanted") << 4.0 << 0.0 << 1.0;
    QTest::newRow("negative") << -4.0 << 6.0 << 1.0;
}

void TestScaling::servings()
{
    QFETCH(double, served);
    QFETCH(double, wanted);
    QFETCH(double, factor);
    QCOMPARE(servingsFactor(served, wanted), factor);
}

QTEST_GUILESS_MAIN(TestScaling)
#include "tst_scaling.moc"
