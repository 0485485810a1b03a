// Reading a recipe from clipboard text by position.
#include "data/ansi_text.h"
#include "data/recipe_list.h"
#include "output/copy_layout.h"
#include "output/paste_parser.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko;

namespace {

// Nine field lines of a pasted recipe.
const QStringList kFields{ "Apple Pie", "dessert", "easy", "fruit", "American", "warm", "6", "01:30", "Grandma's" };

QString lines(const QStringList& l, const char* eol = "\r\n")
{
    return l.join(QLatin1String(eol)) + QLatin1String(eol);
}

QString copiedRecipe()
{
    auto r = newRecord();
    r->Name.assign("Apple Pie");
    r->Group.assign("fruit");
    r->Course.assign("dessert");
    r->Cuisine.assign("American");
    r->Effort.assign("easy");
    r->Temp.assign("warm");
    r->Total.assign("01:30");
    r->Serves.assign("4");
    r->Comment.assign("Grandma's");
    r->Ingredients[0].assign("3 apples");
    r->Ingredients[1].assign("1 crust");
    r->IngredientCount.set(2);
    r->Directions[0].assign("Bake.");
    r->DirectionCount.set(1);
    return ansi::toUnicode(joinLines(copyLines(*r)));
}

// The nine fields of a parse, in line order, for one comparison.
QStringList fieldsOf(const PastedRecipe& p)
{
    return { p.name.value_or(QStringLiteral("<kept>")), p.course, p.effort, p.group, p.cuisine, p.temp,
             p.serves, p.total, p.comment };
}

} // namespace

class TestPasteParser : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void fields_data();
    void fields();
    void blocks_data();
    void blocks();
    void lineEnds_data();
    void lineEnds();
    void characters();
    void hugeText();
};

void TestPasteParser::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("full field lines") << lines(kFields) << kFields;
    QTest::newRow("empty text keeps the name")
        << QString() << QStringList{ "<kept>", "", "", "", "", "", "4", "00:00", "" };
    QTest::newRow("one line") << QStringLiteral("Soup")
                              << QStringList{ "Soup", "", "", "", "", "", "4", "00:00", "" };
    QTest::newRow("fields cut to 20, comment whole")
        << lines({ QString(30, 'n'), QString(25, 'c'), "e", "g", "k", "t", "4", "00:00", QString(60, 'm') })
        << QStringList{ QString(20, 'n'), QString(20, 'c'), "e", "g", "k", "t", "4", "00:00", QString(60, 'm') };
    QTest::newRow("copied text pasted back")
        << copiedRecipe()
        << QStringList{ "Recipe name:   Apple", "Course type:   desse", "Group type:    fruit",
                        "Cuisine type:  Ameri", "Effort amount: easy", "Serving temp:  warm", "4", "00:00",
                        "Comments:      Grandma's" };

    struct Served { const char* row; QString line; QString kept; };
    const Served served[] = {
        { "served: leading blank taken", " 12", " 12" },
        { "served: trailing blank fails", "12 ", "4" },
        { "served: minus sign taken", "-3", "-3" },
        { "served: hexadecimal taken", "$1F", "$1F" },
        { "served: empty line fails", "", "4" },
        { "served: above 32 bits fails", "2147483648", "4" },
    };
    for (const Served& s : served) {
        QStringList in = kFields;
        in[6] = s.line;
        QStringList out = kFields;
        out[6] = s.kept;
        QTest::newRow(s.row) << lines(in) << out;
    }
    const Served times[] = {
        { "time: letters after hh:mm taken whole", "01:30ab", "01:30ab" },
        { "time: one hour digit fails", "1:30", "00:00" },
        { "time: full stop fails", "01.30", "00:00" },
        { "time: no range check", "99:99", "99:99" },
    };
    for (const Served& s : times) {
        QStringList in = kFields;
        in[7] = s.line;
        QStringList out = kFields;
        out[7] = s.kept;
        QTest::newRow(s.row) << lines(in) << out;
    }
    QTest::newRow("only line breaks")
        << QString(12, '\n') << QStringList{ "", "", "", "", "", "", "4", "00:00", "" };
}

void TestPasteParser::fields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(parsePaste(text)), fields);
}

void TestPasteParser::blocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ingredients");
    QTest::addColumn<QStringList>("directions");

    QTest::newRow("nine lines: no blocks") << lines(kFields) << QStringList() << QStringList();
    QTest::newRow("both blocks") << lines(kFields + QStringList{ "i1", "i2", "", "d1", "d2" })
                                 << QStringList{ "i1", "i2" } << QStringList{ "d1", "d2" };
    QTest::newRow("ingredients to the end: no directions")
        << lines(kFields + QStringList{ "i1", "i2" }) << QStringList{ "i1", "i2" } << QStringList();
    QTest::newRow("ten lines, line 10 empty") << lines(kFields + QStringList{ "" }) << QStringList() << QStringList();
    QTest::newRow("twelve lines, line 10 empty")
        << lines(kFields + QStringList{ "", "d1", "d2" }) << QStringList() << QStringList{ "d1", "d2" };
    QTest::newRow("two empty lines end the reading")
        << lines(kFields + QStringList{ "i1", "", "", "d1", "", "more" }) << QStringList{ "i1" } << QStringList();
    QTest::newRow("second empty line ends the directions")
        << lines(kFields + QStringList{ "i1", "", "d1", "", "d2" }) << QStringList{ "i1" } << QStringList{ "d1" };
    QTest::newRow("copied text pasted back")
        << copiedRecipe() << QStringList()
        << QStringList{ "Ingredients:", "3 apples", "1 crust" };
    QTest::newRow("lines cut to 255")
        << lines(kFields + QStringList{ QString(300, 'x'), "", QString(256, 'y') })
        << QStringList{ QString(255, 'x') } << QStringList{ QString(255, 'y') };
    QTest::newRow("zero byte ends the text")
        << lines(kFields + QStringList{ "i1", QStringLiteral("i2") + QChar(0) + "rest", "i3" })
        << QStringList{ "i1", "i2" } << QStringList();
    QTest::newRow("Ctrl+Z ends the text")
        << lines(kFields + QStringList{ "i1", QStringLiteral("i2") + QChar(26) + "rest", "", "d1" })
        << QStringList{ "i1", "i2" } << QStringList();
    QTest::newRow("blanks are not empty")
        << lines(kFields + QStringList{ "i1", " ", "i3" }) << QStringList{ "i1", " ", "i3" } << QStringList();
}

void TestPasteParser::blocks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ingredients);
    QFETCH(QStringList, directions);
    const PastedRecipe p = parsePaste(text);
    QCOMPARE(p.ingredients, ingredients);
    QCOMPARE(p.directions, directions);
}

void TestPasteParser::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("split");
    const QStringList abc{ "a", "", "b", "c" };
    QTest::newRow("CR LF") << QStringLiteral("a\r\n\r\nb\r\nc\r\n") << abc;
    QTest::newRow("LF only") << QStringLiteral("a\n\nb\nc\n") << abc;
    QTest::newRow("CR only") << QStringLiteral("a\r\rb\rc\r") << abc;
    QTest::newRow("no break after the last line") << QStringLiteral("a\r\n\r\nb\r\nc") << abc;
    QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb\nc") << abc;
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb\nc") << abc;
    QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{ "" };
}

void TestPasteParser::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, split);
    QCOMPARE(pasteLines(text), split);
}

void TestPasteParser::characters()
{
    // Windows-1252 characters pass unchanged; others become "?", one for
    // each character, also outside the 16-bit plane.
    const QString name = QStringLiteral("Cr\u00E8me \u20AC \u4E2D \U0001F600\u0001");
    const PastedRecipe p = parsePaste(name);
    QCOMPARE(p.name.value(), QStringLiteral("Cr\u00E8me \u20AC ? ?\u0001"));
}

void TestPasteParser::hugeText()
{
    // Megabytes in one ingredient block: the parse ends, and keeps more
    // lines than any memo can take.
    const QString text = lines(kFields) + QStringLiteral("xy\n").repeated(2'000'000);
    const PastedRecipe p = parsePaste(text);
    QCOMPARE(p.ingredients.size(), kPasteBlockLimit);
    QVERIFY(kPasteBlockLimit > 1600);
    QVERIFY(p.directions.isEmpty());

    // Binary bytes: every code from 1 to 255 as text, no crash, no line lost.
    QString binary;
    for (int b = 1; b < 256; ++b)
        binary += QChar(ansi::toChar(static_cast<unsigned char>(b)));
    const QStringList split = pasteLines(binary.repeated(100));
    QVERIFY(!split.isEmpty());
    QVERIFY(split.first().size() <= 255);
}

QTEST_APPLESS_MAIN(TestPasteParser)
#include "tst_paste_parser.moc"
