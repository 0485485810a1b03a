// The printed text of a recipe.
#include "data/recipe_list.h"
#include "output/print_layout.h"
#include "fail_on_warning.h"
#include "numbered_recipe.h"

#include <QTest>

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// Checks the text lines that printedLines makes from a recipe record, for sound and damaged
// records. The tests build a record with pie(), which fixes the name and comment and varies the
// two line counts, then change fields where a case needs it. kHead holds the 13 lines above the
// first ingredient, which gives the positions used later: name at 2, comment at 10, first
// ingredient at 13.
RecordPtr pie(int ingredients, int directions)
{
    return test::numberedRecipe("Apple Pie", ingredients, directions, "Grandma's");
}

const QStringList kHead = {
    QStringLiteral("            Cookorum"),
    QString(),
    QStringLiteral("Recipe Name:   Apple Pie"),
    QStringLiteral("Recipe Group:  fruit"),
    QStringLiteral("Course Type:   dessert"),
    QStringLiteral("Cuisine Type:  American"),
    QStringLiteral("Effort Amount: easy"),
    QStringLiteral("Serving Temp:  warm"),
    QStringLiteral("Cooking Time:  01:30"),
    QStringLiteral("People Served: 4"),
    QStringLiteral("Comments: Grandma's"),
    QString(),
    QStringLiteral("Ingredients:"),
};

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void wholeRecipe();
    void emptyBlocks();
    void emptyCommentAndCharacters();
    void damagedCounts_data();
    void damagedCounts();
};

void TestPrintLayout::wholeRecipe()
{
    auto r = pie(2, 1);
    const QStringList tail{u"ingredient 1"_s, u"ingredient 2"_s, u""_s, u"Directions:"_s, u"direction 1"_s};
    QCOMPARE(printedLines(*r), kHead + tail);
}

void TestPrintLayout::emptyBlocks()
{
    // With both counts zero the two headings and the blank line between them are still printed.
    auto r = pie(0, 0);
    const QStringList tail{u""_s, u"Directions:"_s};
    QCOMPARE(printedLines(*r), kHead + tail);
}

void TestPrintLayout::emptyCommentAndCharacters()
{
    auto r = pie(0, 0);
    r->Comment.assign("");
    // The bytes are read as Windows-1252, not Latin-1: \x80 must come out as the euro sign, where
    // Latin-1 would give a control character.
    r->Name.assign("Cr\xE8me br\xFBl\xE9\x80");
    const QStringList lines = printedLines(*r);
    QCOMPARE(lines.at(10), QStringLiteral("Comments: "));
    QCOMPARE(lines.at(2), QStringLiteral("Recipe Name:   Cr\u00E8me br\u00FBl\u00E9\u20AC"));
}

void TestPrintLayout::damagedCounts_data()
{
    QTest::addColumn<int>("ingredientCount");
    QTest::addColumn<int>("directionCount");
    QTest::addColumn<int>("expectedLines");
    // Each count is held to 0..40, so 300 and 41 both print 40 lines; the 2 is the blank line and
    // the Directions heading, 95 in all.
    QTest::newRow("counts above forty") << 300 << 41 << 13 + 40 + 2 + 40;
    QTest::newRow("negative counts") << -5 << -32768 << 13 + 2;
}

void TestPrintLayout::damagedCounts()
{
    QFETCH(int, ingredientCount);
    QFETCH(int, directionCount);
    QFETCH(int, expectedLines);
    auto r = pie(40, 40);
    r->IngredientCount.set(static_cast<std::int16_t>(ingredientCount));
    r->DirectionCount.set(static_cast<std::int16_t>(directionCount));
    // A length byte above the capacity reads as the full field.
    r->Ingredients[0].length = 255;
    const QStringList lines = printedLines(*r);
    QCOMPARE(lines.size(), expectedLines);
    if (ingredientCount > 0)
        QCOMPARE(lines.at(13).size(), 40);
}

QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_print_layout.moc"
