// Help topics that would take the viewer's rendering without bound: deep
// nesting (5,000 nested tables overflow the stack, 500 keep it busy for
// minutes), too many elements, a huge body. Each is damage with the topic's
// line; ordinary markup of any length up to the bounds is not.
#include "help/help_file.h"
#include "fail_on_warning.h"

#include <QTest>

using namespace cko::help;

namespace {

QByteArray fileWithBody(const QByteArray& body)
{
    return "COOKORUM-HELP 1\n"
           "@topic - Contents Contents\n"
           "<p>Start.</p>\n"
           "@topic 5 UsingHelp Using help\n"
           + body + "\n";
}

QByteArray repeated(const QByteArray& piece, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

} // namespace

class TestHelpBounds : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void shape_data();
    void shape();
};

void TestHelpBounds::shape_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason"); // empty: taken

    const QByteArray table("<table><tr><td>");
    const QByteArray tableEnd("</td></tr></table>");
    // One piece opens three elements, so 5 tables stand 15 deep and a sixth passes 16 at its row.
    // The 5,000 are refused by counting, long before anything lays them out.
    QTest::newRow("5,000 nested tables")
        << repeated(table, 5000) + repeated(tableEnd, 5000) << "line 4: the topic nests its elements more than 16 deep";
    QTest::newRow("500 nested tables") << repeated(table, 500) + repeated(tableEnd, 500) << "more than 16 deep";
    QTest::newRow("17 nested divisions") << repeated("<div>", 17) + repeated("</div>", 17) << "more than 16 deep";
    QTest::newRow("16 nested divisions") << repeated("<div>", 16) + repeated("</div>", 16) << "";
    QTest::newRow("nesting never closed") << repeated("<blockquote>x", 40) << "more than 16 deep";
    // Each table adds table, row and one open cell: 5 x 3 = 15, just within the bound. The first
    // cell is closed before the second opens.
    QTest::newRow("5 nested tables of several cells")
        << repeated("<table><tr><td>a</td><td>", 5) + repeated("</td></tr></table>", 5) << "";
    // A repetition holds p, ul, li and li, so 500 of them make exactly 2,000 elements. A new
    // paragraph or item must end the one left open, or the depth would pass 16 within a few
    // repetitions.
    QTest::newRow("paragraphs and items left open") << repeated("<p>para<ul><li>one<li>two</ul>", 500) << "";
    QTest::newRow("cells left open") << "<table>" + repeated("<tr><td>a<td>b<th>c", 300) + "</table>" << "";
    // These 1,800 elements have no end tags, so counting them as open would refuse the topic at
    // the 17th.
    QTest::newRow("line breaks and images hold nothing") << repeated("<br><img src=\"x\"/><hr>", 600) << "";
    // The 3,000 end tags would pass 2,000 if they counted as elements.
    QTest::newRow("closing tags without their opening") << repeated("</b></i></table>", 1000) << "";
    QTest::newRow("markup inside a comment") << "<!--" + repeated("<div>", 100) + "-->" << "";
    QTest::newRow("a \">\" inside an attribute") << repeated("<a href=\"topic:1\" title=\"a>b\">x</a>", 20) << "";
    QTest::newRow("a \"<\" of the text") << QByteArray("<p>1 < 2 and 3 <= 4</p>") << "";
    // Counted as elements, these 3,000 "<" would pass the bound of 2,000.
    QTest::newRow("a \"<\" before no letter starts no element") << repeated("<1>< 2>", 1500) << "";
    QTest::newRow("2,000 elements") << repeated("<b>x</b>", 2000) << "";
    QTest::newRow("2,001 elements") << repeated("<b>x</b>", 2001) << "line 4: the topic has more than 2000 elements";
    QTest::newRow("a body of 65,000 characters") << QByteArray(65000, 'x') << "";
    QTest::newRow("a body of 66,000 characters") << QByteArray(66000, 'x') << "line 4: the topic is longer than 65536";
    // A new row or cell ends the open one, and the end of a table ends what is open inside it. So
    // a group reaches 15 deep and the next group starts again from none.
    QTest::newRow("cells of nested tables left open")
        << repeated(repeated("<table><tr><td>a<td>b<tr><td>c", 5) + repeated("</table>", 5), 10) << "";
    QTest::newRow("an image of a device") << QByteArray("<img src=\"/dev/zero\"><img src=\"file:///dev/zero\">") << "";
    // The rich text reads "< table>" as a table: blanks do not hide nesting.
    QTest::newRow("5,000 nested tables with blanks after \"<\"")
        << repeated("< table>< tr>\n< td>", 5000) << "nests its elements more than 16 deep";
    // The stray quote must not swallow the tags behind it, or the tables would go uncounted.
    QTest::newRow("a quote in a tag hiding nested tables")
        << repeated("<b \"<table><tr><td>", 3000) << "nests its elements more than 16 deep";
    // Accepted only if the spaced end tags close the first 16 divisions; otherwise the last 16
    // would reach a depth of 32.
    QTest::newRow("blanks around the \"/\" of an end tag")
        << repeated("<div>", 16) + repeated("< / div>", 16) + repeated("<div>", 16) << "";
    // Lengths that keep the layout busy without end.
    const QString large = QStringLiteral("line 4: the topic's markup holds a number larger than 999");
    QTest::newRow("a cell padding of 100,000,000")
        << QByteArray("<table cellpadding=\"100000000\"><tr><td>a</td></tr></table>") << large;
    // The digits before the exponent are just "2", so looking at runs of digits alone would let
    // this through.
    QTest::newRow("a cell spacing with an exponent")
        << QByteArray("<table cellspacing=2e8><tr><td>a</td></tr></table>") << large;
    QTest::newRow("a padding in a style") << QByteArray("<td style=\"padding: 100000000px\">a") << large;
    QTest::newRow("a padding in a style sheet")
        << QByteArray("<style>td { padding: 1000px }</style><table><tr><td>a</td></tr></table>") << large;
    // 999 is the largest length taken. The bigger numbers here are a help number, character codes,
    // colours and plain text, none of which is a length.
    QTest::newRow("lengths up to 999, help numbers, colours and characters")
        << QByteArray("<table cellpadding=\"999\" border=\"1\" bgcolor=\"#808080\" title=\"&#8212;&#x2014;\">"
                      "<tr><td style=\"padding: 999px; color: #112233\"><a href=\"topic:2147483647\">x</a>"
                      "</td></tr></table><style>p { margin: 12px; color: #abcdef }</style><p>1234567 in the text</p>")
        << "";
}

// Images and other outside references are the viewer's business (it never
// fetches them); the parser only bounds the shape.
void TestHelpBounds::shape()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    QString error;
    const std::optional<HelpFile> file = HelpFile::parse(fileWithBody(body), &error);
    // The reason is matched as a part of the message, so a row may leave out the line number.
    if (reason.isEmpty()) {
        QVERIFY2(file, qPrintable(error));
    } else {
        QVERIFY(!file);
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestHelpBounds)
#include "tst_help_bounds.moc"
