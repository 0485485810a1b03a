// Reading a recipe from clipboard text by position.
#include "data/ansi_text.h"
#include "data/recipe_list.h"
#include "output/copy_layout.h"
#include "output/paste_parser.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// Nine field lines of a pasted recipe.
const QStringList kFields{u"Apple Pie"_s, u"dessert"_s, u"easy"_s,  u"fruit"_s,    u"American"_s,
                          u"warm"_s,      u"6"_s,       u"01:30"_s, u"Grandma's"_s};

// The last line gets a break too, so an empty string at the end of the list becomes a real empty
// line in the text.
QString lines(const QStringList& l, const char* eol = "\r\n")
{
    return l.join(QLatin1String(eol)) + QLatin1String(eol);
}

// Builds the clipboard text through copyLines() itself instead of a literal, so the rows using it
// follow the real copy layout. The counts have to be set along with the entries, since they say
// how many of them are in use.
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
    // The name is optional in the result. The marker makes a missing name distinguishable from one
    // that was pasted empty.
    return { p.name.value_or(QStringLiteral("<kept>")), p.course, p.effort, p.group, p.cuisine, p.temp,
             p.serves, p.total, p.comment };
}

} // namespace

// Checks parsePaste() in two halves, the nine field lines through fieldsOf() and then the two
// blocks behind them, and pasteLines() on its own for the splitting that comes before. The rows
// mostly change one thing in kFields, so a failing row points at one rule.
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
    // Without any line the name is absent, while the other fields still get values: "4" servings,
    // "00:00" as time and empty text for the rest.
    QTest::newRow("empty text keeps the name")
        << QString() << QStringList{u"<kept>"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"4"_s, u"00:00"_s, u""_s};
    QTest::newRow("one line") << QStringLiteral("Soup")
                              << QStringList{u"Soup"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"4"_s, u"00:00"_s, u""_s};
    // The 30 and 25 characters of the first two lines are cut to 20, while the 60 of the comment
    // line all stay.
    QTest::newRow("fields cut to 20, comment whole")
        << lines({QString(30, u'n'), QString(25, u'c'), u"e"_s, u"g"_s, u"k"_s, u"t"_s, u"4"_s, u"00:00"_s,
                  QString(60, u'm')})
        << QStringList{QString(20, u'n'), QString(20, u'c'), u"e"_s, u"g"_s, u"k"_s, u"t"_s, u"4"_s,
                       u"00:00"_s,        QString(60, u'm')};
    // Lines are read by position, so the labels are kept as part of the values and the group line
    // lands in the effort field. "Recipe name:   Apple" is already 20 characters, which cuts off "
    // Pie". The time comes out as "00:00" although the record held "01:30".
    QTest::newRow("copied text pasted back") << copiedRecipe()
                                             << QStringList{u"Recipe name:   Apple"_s,
                                                            u"Course type:   desse"_s,
                                                            u"Group type:    fruit"_s,
                                                            u"Cuisine type:  Ameri"_s,
                                                            u"Effort amount: easy"_s,
                                                            u"Serving temp:  warm"_s,
                                                            u"4"_s,
                                                            u"00:00"_s,
                                                            u"Comments:      Grandma's"_s};

    // One changed field line and the value expected for it. The same type serves the servings rows
    // and the time rows.
    struct Served { const char* row; QString line; QString kept; };
    // An accepted value is kept as the text it was, not as a number: " 12" keeps its blank and
    // "$1F" its dollar sign. A rejected one becomes "4". 2147483648 is one more than a signed
    // 32-bit number can hold.
    const Served served[] = {
        {"served: leading blank taken", u" 12"_s, u" 12"_s}, {"served: trailing blank fails", u"12 "_s, u"4"_s},
        {"served: minus sign taken", u"-3"_s, u"-3"_s},      {"served: hexadecimal taken", u"$1F"_s, u"$1F"_s},
        {"served: empty line fails", u""_s, u"4"_s},         {"served: above 32 bits fails", u"2147483648"_s, u"4"_s},
    };
    for (const Served& s : served) {
        QStringList in = kFields;
        // Index 6 is the seventh line, the servings. The other eight lines stay as they are, so
        // the row also shows that a rejected value does not disturb its neighbours.
        in[6] = s.line;
        QStringList out = kFields;
        out[6] = s.kept;
        QTest::newRow(s.row) << lines(in) << out;
    }
    // The form of the beginning decides, not the value: "99:99" passes, while "1:30" fails because
    // its colon is one place too early. Text behind a valid beginning is kept with it, and a
    // rejected line gives "00:00".
    const Served times[] = {
        {"time: letters after hh:mm taken whole", u"01:30ab"_s, u"01:30ab"_s},
        {"time: one hour digit fails", u"1:30"_s, u"00:00"_s},
        {"time: full stop fails", u"01.30"_s, u"00:00"_s},
        {"time: no range check", u"99:99"_s, u"99:99"_s},
    };
    for (const Served& s : times) {
        QStringList in = kFields;
        in[7] = s.line;
        QStringList out = kFields;
        out[7] = s.kept;
        QTest::newRow(s.row) << lines(in) << out;
    }
    // Twelve line feeds are twelve empty lines, so here the name is present and empty, not kept.
    // The empty servings and time lines fail their checks and give the defaults.
    QTest::newRow("only line breaks") << QString(12, u'\n') << QStringList{u""_s, u""_s,  u""_s,      u""_s, u""_s,
                                                                           u""_s, u"4"_s, u"00:00"_s, u""_s};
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
    QTest::newRow("both blocks") << lines(kFields + QStringList{u"i1"_s, u"i2"_s, u""_s, u"d1"_s, u"d2"_s})
                                 << QStringList{u"i1"_s, u"i2"_s} << QStringList{u"d1"_s, u"d2"_s};
    QTest::newRow("ingredients to the end: no directions")
        << lines(kFields + QStringList{u"i1"_s, u"i2"_s}) << QStringList{u"i1"_s, u"i2"_s} << QStringList();
    QTest::newRow("ten lines, line 10 empty") << lines(kFields + QStringList{u""_s}) << QStringList() << QStringList();
    QTest::newRow("twelve lines, line 10 empty")
        << lines(kFields + QStringList{u""_s, u"d1"_s, u"d2"_s}) << QStringList() << QStringList{u"d1"_s, u"d2"_s};
    // The first empty line opens the directions and the second closes them at once, so neither
    // "d1" nor "more" is read.
    QTest::newRow("two empty lines end the reading")
        << lines(kFields + QStringList{u"i1"_s, u""_s, u""_s, u"d1"_s, u""_s, u"more"_s}) << QStringList{u"i1"_s}
        << QStringList();
    QTest::newRow("second empty line ends the directions")
        << lines(kFields + QStringList{u"i1"_s, u""_s, u"d1"_s, u""_s, u"d2"_s}) << QStringList{u"i1"_s}
        << QStringList{u"d1"_s};
    // The copied layout has an empty line right after its field lines, so the ingredients stay
    // empty and their heading and entries are taken as directions. The next empty line ends the
    // reading before "Bake." is reached.
    QTest::newRow("copied text pasted back")
        << copiedRecipe() << QStringList() << QStringList{u"Ingredients:"_s, u"3 apples"_s, u"1 crust"_s};
    // The second length, 256, is the shortest that must lose a character.
    QTest::newRow("lines cut to 255") << lines(kFields + QStringList{QString(300, u'x'), u""_s, QString(256, u'y')})
                                      << QStringList{QString(255, u'x')} << QStringList{QString(255, u'y')};
    // The part of the line in front of the zero byte still counts as a line. Its rest and every
    // later line are dropped.
    QTest::newRow("zero byte ends the text")
        << lines(kFields + QStringList{u"i1"_s, QStringLiteral("i2") + QChar(0) + u"rest"_s, u"i3"_s})
        << QStringList{u"i1"_s, u"i2"_s} << QStringList();
    // Character 26 acts like the zero byte: the empty line and "d1" behind it are not read, so
    // there are no directions.
    QTest::newRow("Ctrl+Z ends the text")
        << lines(kFields + QStringList{u"i1"_s, QStringLiteral("i2") + QChar(26) + u"rest"_s, u""_s, u"d1"_s})
        << QStringList{u"i1"_s, u"i2"_s} << QStringList();
    // Only a line of length zero separates the blocks. A line with one blank is an ordinary
    // ingredient.
    QTest::newRow("blanks are not empty") << lines(kFields + QStringList{u"i1"_s, u" "_s, u"i3"_s})
                                          << QStringList{u"i1"_s, u" "_s, u"i3"_s} << QStringList();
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
    // The rows with different line ends must all give these same four lines. The empty second one
    // shows that two breaks in a row are not merged.
    const QStringList abc{u"a"_s, u""_s, u"b"_s, u"c"_s};
    QTest::newRow("CR LF") << QStringLiteral("a\r\n\r\nb\r\nc\r\n") << abc;
    QTest::newRow("LF only") << QStringLiteral("a\n\nb\nc\n") << abc;
    QTest::newRow("CR only") << QStringLiteral("a\r\rb\rc\r") << abc;
    QTest::newRow("no break after the last line") << QStringLiteral("a\r\n\r\nb\r\nc") << abc;
    // The first CR is a break of its own, and only the second one pairs with the LF. That makes
    // two breaks, hence the empty line.
    QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb\nc") << abc;
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb\nc") << abc;
    // A break closes a line and does not open another, so a single one gives one empty line, not
    // two.
    QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{u""_s};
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
    // The emoji takes two QChars but gives a single "?". The control character U+0001 passes
    // unchanged.
    QCOMPARE(p.name.value(), QStringLiteral("Cr\u00E8me \u20AC ? ?\u0001"));
}

void TestPasteParser::hugeText()
{
    // Megabytes in one ingredient block: the parse ends, and keeps more
    // lines than any memo can take.
    const QString text = lines(kFields) + QStringLiteral("xy\n").repeated(2'000'000);
    // None of the two million lines is empty, so the reading never gets to the directions, and the
    // ingredients stop growing exactly at kPasteBlockLimit.
    const PastedRecipe p = parsePaste(text);
    QCOMPARE(p.ingredients.size(), kPasteBlockLimit);
    QVERIFY(kPasteBlockLimit > 1600);
    QVERIFY(p.directions.isEmpty());

    // Binary bytes: every code from 1 to 255 as text, no crash, no line lost.
    QString binary;
    // The count starts at 1 because a zero byte would end the text. The codes include both line
    // break characters and Ctrl+Z.
    for (int b = 1; b < 256; ++b)
        binary += QChar(ansi::toChar(static_cast<unsigned char>(b)));
    const QStringList split = pasteLines(binary.repeated(100));
    QVERIFY(!split.isEmpty());
    QVERIFY(split.first().size() <= 255);
}

QTEST_APPLESS_MAIN(TestPasteParser)
#include "tst_paste_parser.moc"
