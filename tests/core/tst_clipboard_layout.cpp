// The copy layout and its size limit.
#include "data/recipe_list.h"
#include "output/copy_layout.h"
#include "fail_on_warning.h"
#include "numbered_recipe.h"

#include <QTest>
#include <limits>

using namespace cko;

namespace {

// Builds recipe records and checks the text a copy puts on the clipboard. That text comes about in
// two steps: copyLines or copyAllLines turns records into a list of lines, then joinLines ends
// each with a carriage return and line feed and stops at a byte limit. The helpers here make the
// numbered records and spell out the text expected for one of them, so the tests compare bytes
// with bytes.
RecordPtr recipe(const char* name, int ingredients, int directions)
{
    return test::numberedRecipe(name, ingredients, directions);
}

// The fixed values must match what numberedRecipe fills in; only the name and the two blocks vary.
// Both blocks arrive with their own line breaks, so an empty one leaves its heading with no line
// under it.
QByteArray block(const char* name, const QByteArray& ingredients, const QByteArray& directions)
{
    return QByteArray("Recipe name:   ") + name + "\r\n"
        "Course type:   dessert\r\n"
        "Group type:    fruit\r\n"
        "Cuisine type:  American\r\n"
        "Effort amount: easy\r\n"
        "Serving temp:  warm\r\n"
        "Cooking temp:  01:30\r\n"
        "Number served: 4\r\n"
        "Comments:      \r\n"
        "\r\n"
        "Ingredients:\r\n"
        + ingredients + "\r\n"
        "Directions:\r\n"
        + directions;
}

} // namespace

class TestClipboardLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void oneRecipe_data();
    void oneRecipe();
    void copyAllThree();
    void bytesUnchanged();
    void sizeLimit_data();
    void sizeLimit();
    void copyAllCutAtLineBoundary();
};

void TestClipboardLayout::oneRecipe_data()
{
    QTest::addColumn<int>("ingredients");
    QTest::addColumn<int>("directions");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no ingredients and no directions") << 0 << 0 << block("Pie", "", "");
    QTest::newRow("lines in both blocks")
        << 2 << 1 << block("Pie", "ingredient 1\r\ningredient 2\r\n", "direction 1\r\n");
    QTest::newRow("damaged counts above forty") << 99 << 0 << QByteArray();
}

void TestClipboardLayout::oneRecipe()
{
    QFETCH(int, ingredients);
    QFETCH(int, directions);
    QFETCH(QByteArray, text);
    // At most forty lines are really filled in; the count is then overwritten on its own, so 99
    // stands over forty slots as in a damaged record.
    auto r = recipe("Pie", std::min(ingredients, 40), directions);
    r->IngredientCount.set(static_cast<std::int16_t>(ingredients));
    const QByteArray got = joinLines(copyLines(*r));
    // The lower-case word with its blank matches the numbered lines but not the heading
    // "Ingredients:". The row's empty text is not compared in this case.
    if (ingredients > 40)
        QCOMPARE(got.count("ingredient "), 40);
    else
        QCOMPARE(got, text);
}

void TestClipboardLayout::copyAllThree()
{
    auto a = recipe("A", 1, 0);
    auto b = recipe("B", 0, 1);
    auto c = recipe("C", 0, 0);
    const std::vector<RecipeRecord*> list{ a.get(), b.get(), c.get() };
    // Two empty lines follow each recipe, the last one included.
    const QByteArray expected = block("A", "ingredient 1\r\n", "") + "\r\n\r\n"
        + block("B", "", "direction 1\r\n") + "\r\n\r\n"
        + block("C", "", "") + "\r\n\r\n";
    QCOMPARE(joinLines(copyAllLines(list)), expected);
    QVERIFY(expected.endsWith("Directions:\r\n\r\n\r\n"));
}

void TestClipboardLayout::bytesUnchanged()
{
    // One byte above ASCII, the byte 0x80, a tab and a control character must come out as they
    // went in, neither re-encoded nor dropped.
    auto r = recipe("Cr\xE8me \x80 \t\x01", 0, 0);
    const QByteArray got = joinLines(copyLines(*r));
    QVERIFY(got.startsWith("Recipe name:   Cr\xE8me \x80 \t\x01\r\n"));
}

void TestClipboardLayout::sizeLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("lines");
    // Lines "abc": 5 bytes each with their break, plus the terminating zero.
    QTest::newRow("all fit with the zero") << 5 * 4 + 1 << 4;
    // Four lines fill all 20 bytes and leave no room for the zero; three need 15 + 1 = 16.
    QTest::newRow("one byte short drops the last line") << 5 * 4 << 3;
    // A single line needs 5 + 1 = 6 bytes, so the text is empty rather than a cut line.
    QTest::newRow("nothing fits") << 5 << 0;
}

void TestClipboardLayout::sizeLimit()
{
    QFETCH(int, limit);
    QFETCH(int, lines);
    const QList<QByteArray> in(4, QByteArray("abc"));
    QCOMPARE(joinLines(in, limit), QByteArray("abc\r\n").repeated(lines));
}

void TestClipboardLayout::copyAllCutAtLineBoundary()
{
    // Forty full recipes of forty 40-character lines a block: about twice
    // the 65,520 bytes.
    std::vector<RecordPtr> owned;
    // These are plain pointers into the records that owned keeps alive, so owned must last until
    // the lines are made.
    std::vector<RecipeRecord*> list;
    for (int i = 0; i < 40; ++i) {
        owned.push_back(recipe("Full", 40, 40));
        for (int j = 0; j < 40; ++j) {
            owned.back()->Ingredients[j].assign(std::string(40, char('a' + j % 26)));
            owned.back()->Directions[j].assign(std::string(40, char('A' + j % 26)));
        }
        list.push_back(owned.back().get());
    }
    const QList<QByteArray> lines = copyAllLines(list);
    const QByteArray whole = joinLines(lines, std::numeric_limits<int>::max());
    const QByteArray cut = joinLines(lines);
    // With its break a line takes 42 bytes; 80 lines in each of 40 recipes make 134,400 bytes
    // before any heading, above the 131,040 asked for here.
    QVERIFY(whole.size() > 2 * kClipboardLimit);
    QVERIFY(cut.size() + 1 <= kClipboardLimit);
    QVERIFY(whole.startsWith(cut));
    QVERIFY(cut.endsWith("\r\n"));
    // The next line would not have fitted.
    const qsizetype taken = cut.count("\r\n");
    // Each line taken left one break, so the number of breaks is also the index of the first line
    // left out. The 1 is for the zero, the 2 for that line's break.
    QVERIFY(cut.size() + 1 + lines.at(taken).size() + 2 > kClipboardLimit);
}

QTEST_APPLESS_MAIN(TestClipboardLayout)
#include "tst_clipboard_layout.moc"
