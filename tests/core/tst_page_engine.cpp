// The page engine's rules on a canvas with fixed character sizes: every
// character 10 units wide, text 20 high (a drawn line advances 22), the
// font's full cell 24 high (an empty line advances 24).
#include "data/recipe_list.h"
#include "output/page_engine.h"
#include "output/print_layout.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// Runs PageWriter and writeRecipe against a canvas that records what is drawn instead of printing
// it, so that layout rules can be checked as exact pages and coordinates. FakeCanvas answers the
// measuring calls with fixed sizes, and stamps each drawn text with the page it counts itself. The
// writer gets the canvas first, the text is written, and only then are the records and the
// writer's own position compared. Each test call builds a fresh canvas and writer, so no position
// carries over from one data row to the next.
struct Drawn {
    int page;
    int x;
    int y;
    QString text;
    bool operator==(const Drawn& o) const { return page == o.page && x == o.x && y == o.y && text == o.text; }
};

// Text height and font height differ on purpose, 20 against 24: the y after a line then shows
// which of the two its advance was based on.
class FakeCanvas final : public PrintCanvas {
public:
    FakeCanvas(int width, int height) : width_(width), height_(height) {}

    int textWidth(const QString& text) override { return 10 * int(text.size()); }
    int textHeight(const QString&) override { return 20; }
    int fontHeight() override { return 24; }
    int averageCharWidth() override { return 10; }
    int pageWidth() override { return width_; }
    int pageHeight() override { return height_; }
    // The page is taken at the moment of drawing, so a text lands on a new page only if newPage()
    // was called before it.
    void drawText(int x, int y, const QString& text) override { drawn << Drawn{ page, x, y, text }; }
    void newPage() override { ++page; }

    QList<Drawn> drawn;
    int page = 1;

private:
    int width_;
    int height_;
};

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// QCOMPARE finds this specialization when it has to print a Drawn that differs. The text must come
// from qstrdup, because QTest frees it with delete[].
template <>
char* toString(const Drawn& d)
{
    return qstrdup(QStringLiteral("page %1 at %2,%3 \"%4\"").arg(d.page).arg(d.x).arg(d.y).arg(d.text).toUtf8().constData());
}
} // namespace QTest
QT_END_NAMESPACE

class TestPageEngine : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void lineAdvance_data();
    void lineAdvance();
    void pageBreak_data();
    void pageBreak();
    void lineBreaks_data();
    void lineBreaks();
    void tabStops_data();
    void tabStops();
    void controlCharacters();
    void characterWiderThanPage();
    void recipeAcrossPages();
    void recipeWithoutBlocks();
};

void TestPageEngine::lineAdvance_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("y");
    QTest::newRow("drawn line: text height plus 2") << QStringList{u"abc"_s} << 22;
    QTest::newRow("empty line: full cell height") << QStringList{u""_s} << 24;
    // The advances add up to 92, so a wrong height for either kind of line shows in the sum.
    QTest::newRow("mixed") << QStringList{u"a"_s, u""_s, u"b"_s, u""_s} << 22 + 24 + 22 + 24;
    // A single blank has length 1 and is therefore drawn: it advances by 22, not by the 24 of an
    // empty line.
    QTest::newRow("blank line counts as drawn") << QStringList{u" "_s} << 22;
}

void TestPageEngine::lineAdvance()
{
    QFETCH(QStringList, lines);
    QFETCH(int, y);
    // The page is high enough that no row reaches a page break, which would set y back and spoil
    // the sum.
    FakeCanvas canvas(1000, 10000);
    PageWriter w(canvas);
    for (const QString& l : lines)
        w.writeLine(l);
    QCOMPARE(w.y(), y);
    QCOMPARE(w.x(), 0);
}

void TestPageEngine::pageBreak_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("page");
    // After a drawn line's advance to y, a new page when y > height - 2 * 22.
    QTest::newRow("drawn: y 66 passes 100-44") << QStringList{u"a"_s, u"b"_s, u"c"_s} << 100 << 2;
    // Three drawn lines bring y to 3 * 22 = 66, and 110 - 44 is also 66. The limit must be passed,
    // not just reached, so the next line stays on page 1.
    QTest::newRow("drawn: y 66 equals 110-44") << QStringList{u"a"_s, u"b"_s, u"c"_s} << 110 << 1;
    // After an empty line's advance to y, a new page when y > height.
    QTest::newRow("empty: y 24 passes 23") << QStringList{u""_s} << 23 << 2;
    // An empty line is measured against the whole page height, without the reserve of two lines
    // that a drawn line keeps.
    QTest::newRow("empty: y 24 equals 24") << QStringList{u""_s} << 24 << 1;
}

void TestPageEngine::pageBreak()
{
    QFETCH(QStringList, before);
    QFETCH(int, pageHeight);
    QFETCH(int, page);
    FakeCanvas canvas(1000, pageHeight);
    PageWriter w(canvas);
    for (const QString& l : before)
        w.writeLine(l);
    // A break shows only in where the next text goes, so one more line is written and its record
    // examined.
    w.writeLine(QStringLiteral("d"));
    const Drawn last = canvas.drawn.last();
    QCOMPARE(last.text, QStringLiteral("d"));
    QCOMPARE(last.page, page);
    if (page == 2)
        QCOMPARE(last.y, 0);
}

void TestPageEngine::lineBreaks_data()
{
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<Drawn>>("drawn");
    // Ten characters fill the width of 100, so 25 characters fall into pieces of 10, 10 and 5,
    // each 22 lower than the one before.
    QTest::newRow("broken inside a word")
        << QStringList{u"abcdefghijklmnopqrstuvwxy"_s}
        << QList<Drawn>{{1, 0, 0, u"abcdefghij"_s}, {1, 0, 22, u"klmnopqrst"_s}, {1, 0, 44, u"uvwxy"_s}};
    QTest::newRow("exactly the width fits") << QStringList{u"abcdefghij"_s} << QList<Drawn>{{1, 0, 0, u"abcdefghij"_s}};
    // "abc" leaves x at 30 and 70 units free, so seven more characters go on the same line and the
    // other four start the next one at x 0.
    QTest::newRow("rest of a started line")
        << QStringList{u"abc"_s, u"defghijklmn"_s}
        << QList<Drawn>{{1, 0, 0, u"abc"_s}, {1, 30, 0, u"defghij"_s}, {1, 0, 22, u"klmn"_s}};
    // With x at 100 no character fits any more. "kl" moves down whole, and no empty piece is
    // recorded for the full line.
    QTest::newRow("nothing fits behind a full line")
        << QStringList{u"abcdefghij"_s, u"kl"_s} << QList<Drawn>{{1, 0, 0, u"abcdefghij"_s}, {1, 0, 22, u"kl"_s}};
}

Q_DECLARE_METATYPE(QList<Drawn>)

void TestPageEngine::lineBreaks()
{
    QFETCH(QStringList, writes);
    QFETCH(QList<Drawn>, drawn);
    FakeCanvas canvas(100, 10000);
    PageWriter w(canvas);
    // write() leaves the position behind the text, unlike writeLine(), so the second string of a
    // row continues where the first one stopped.
    for (const QString& s : writes)
        w.write(s);
    QCOMPARE(canvas.drawn, drawn);
}

void TestPageEngine::tabStops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Drawn>>("drawn");
    // t = 80: x becomes x + 80 - ((x + 81) mod 80) + 1.
    QTest::newRow("from the left edge to 80") << QStringLiteral("\tb") << QList<Drawn>{{1, 80, 0, u"b"_s}};
    // Worked through: 30 + 80 - (111 mod 80 = 31) + 1 = 80.
    QTest::newRow("from 30 to 80") << QStringLiteral("abc\tb") << QList<Drawn>{{1, 0, 0, u"abc"_s}, {1, 80, 0, u"b"_s}};
    // A position already on a stop moves on to the next one: 80 + 80 - (161 mod 80 = 1) + 1 = 160.
    QTest::newRow("from 80 to 160") << QStringLiteral("abcdefgh\tb")
                                    << QList<Drawn>{{1, 0, 0, u"abcdefgh"_s}, {1, 160, 0, u"b"_s}};
    // The first tab goes from 0 to 80, the second from 80 to 160. Tabs only move the position and
    // leave no record.
    QTest::newRow("from 79 to 160") << QStringLiteral("\t\tb") << QList<Drawn>{{1, 160, 0, u"b"_s}};
    // Page width 200: a stop at 240 passes the edge, a line advance follows.
    QTest::newRow("past the right edge") << QStringLiteral("abcdefghijklmnopq\tb")
                                         << QList<Drawn>{{1, 0, 0, u"abcdefghijklmnopq"_s}, {1, 0, 22, u"b"_s}};
}

void TestPageEngine::tabStops()
{
    QFETCH(QString, text);
    QFETCH(QList<Drawn>, drawn);
    // The width of 200 matters to the last row: 17 characters bring x to 170, and the tab gives
    // 170 + 80 - (251 mod 80 = 11) + 1 = 240, beyond the edge.
    FakeCanvas canvas(200, 10000);
    PageWriter w(canvas);
    w.write(text);
    QCOMPARE(canvas.drawn, drawn);
}

void TestPageEngine::controlCharacters()
{
    FakeCanvas canvas(1000, 10000);
    PageWriter w(canvas);
    // CR alone keeps the position; LF advances; FF ends the page.
    w.write(QStringLiteral("ab\rcd\nef\fgh"));
    // "cd" follows at x 20 because CR did not return to the left edge. "gh" at 0,0 shows that FF
    // resets both x and y along with the page.
    const QList<Drawn> expected{{1, 0, 0, u"ab"_s}, {1, 20, 0, u"cd"_s}, {1, 0, 22, u"ef"_s}, {2, 0, 0, u"gh"_s}};
    QCOMPARE(canvas.drawn, expected);
}

void TestPageEngine::characterWiderThanPage()
{
    // Each character is wider than the line: it is drawn alone on its own
    // line, and the writing ends.
    FakeCanvas canvas(5, 10000);
    PageWriter w(canvas);
    w.writeLine(QStringLiteral("ab"));
    const QList<Drawn> expected{{1, 0, 0, u"a"_s}, {1, 0, 22, u"b"_s}};
    QCOMPARE(canvas.drawn, expected);
    // Two drawn lines make 2 * 22. The end of writeLine() adds one advance after "b", not a
    // further one for the forced break.
    QCOMPARE(w.y(), 44);
}

void TestPageEngine::recipeAcrossPages()
{
    auto r = newRecord();
    r->Name.assign("Stew");
    for (int i = 0; i < 40; ++i)
        r->Ingredients[i].assign("ingredient " + std::to_string(i + 1));
    r->IngredientCount.set(40);
    r->Directions[0].assign("Stir the pot slowly for a long while");
    r->DirectionCount.set(1);
    // 20 characters a line, room for about twenty lines a page.
    FakeCanvas canvas(200, 500);
    PageWriter w(canvas);
    writeRecipe(w, *r);

    // Twelve blanks and eight letters make exactly 20 characters, so the title fills the line of
    // 200 units and is still drawn in one piece.
    QCOMPARE(canvas.drawn.first().text, QStringLiteral("            Cookorum"));
    int titles = 0;
    for (const Drawn& d : canvas.drawn)
        titles += d.text.contains(QStringLiteral("Cookorum"));
    QCOMPARE(titles, 1);
    // A page ends once y passes 500 - 44 = 456, which is after 21 drawn lines (462). Forty
    // ingredients with the title and the other lines therefore need a third page.
    QVERIFY(canvas.page >= 3);
    // Each later page starts at its top with the recipe's next line.
    for (int p = 2; p <= canvas.page; ++p) {
        // Records are kept in drawing order, so the first one found for a page is the first text
        // drawn on it.
        const auto it = std::find_if(canvas.drawn.begin(), canvas.drawn.end(), [p](const Drawn& d) { return d.page == p; });
        QVERIFY(it != canvas.drawn.end());
        QCOMPARE(it->y, 0);
    }
    // The long direction line was broken inside a word.
    QStringList tail;
    // The directions come last in the layout, so the two pieces of the only direction are the last
    // two records. The first takes 20 characters, including the blank at its end, and the second
    // the remaining 16.
    for (qsizetype i = canvas.drawn.size() - 2; i < canvas.drawn.size(); ++i)
        tail << canvas.drawn.at(i).text;
    QCOMPARE(tail, (QStringList{u"Stir the pot slowly "_s, u"for a long while"_s}));
}

void TestPageEngine::recipeWithoutBlocks()
{
    auto r = newRecord();
    FakeCanvas canvas(1000, 10000);
    PageWriter w(canvas);
    writeRecipe(w, *r);
    QStringList texts;
    for (const Drawn& d : canvas.drawn)
        texts << d.text;
    // The headings are written even when the record has no ingredients and no directions.
    QCOMPARE(texts.mid(texts.size() - 3), (QStringList{u"Comments: "_s, u"Ingredients:"_s, u"Directions:"_s}));
    // Empty lines between them advance by the full cell: "Comments: " at
    // y, "Ingredients:" 22 + 24 lower, "Directions:" 22 + 24 lower again.
    const Drawn& last = canvas.drawn.last();
    const Drawn& before = canvas.drawn.at(canvas.drawn.size() - 2);
    QCOMPARE(last.y - before.y, 46);
    QCOMPARE(canvas.page, 1);
}

QTEST_APPLESS_MAIN(TestPageEngine)
#include "tst_page_engine.moc"
