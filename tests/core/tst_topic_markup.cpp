// What the help viewer is given for a topic: the body written out again by
// our own rules. Broken markup comes out well formed, with only the
// elements and attributes we allow; and whatever the body, the result keeps
// within the bounds (nesting, elements, tables inside tables), which a
// random soup of tags checks.
#include "help/help_file.h"
#include "help/topic_markup.h"
#include "fail_on_warning.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace cko::help;
using namespace Qt::StringLiterals;

namespace {

// Builds deeply nested bodies and their expected markup from one piece; a count of zero gives an
// empty text.
QString repeated(const QString& piece, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// The shape of written markup: well formed, with its elements where they
// belong and inside the bounds; an empty text, or what is wrong.
QString shapeFault(const QString& markup)
{
    // Built once and shared by all calls. The wrapper "topic" is not in it, as it is passed over
    // before the lookup; "img", "font" and "style" are absent, so one that gets through is a
    // fault.
    static const QSet<QString> allowed{
        u"a"_s,   u"b"_s,     u"big"_s, u"blockquote"_s, u"br"_s,  u"code"_s,  u"dd"_s,   u"div"_s,    u"dl"_s,
        u"dt"_s,  u"em"_s,    u"h1"_s,  u"h2"_s,         u"h3"_s,  u"h4"_s,    u"h5"_s,   u"h6"_s,     u"hr"_s,
        u"i"_s,   u"li"_s,    u"ol"_s,  u"p"_s,          u"pre"_s, u"small"_s, u"span"_s, u"strong"_s, u"sub"_s,
        u"sup"_s, u"table"_s, u"td"_s,  u"th"_s,         u"tr"_s,  u"tt"_s,    u"u"_s,    u"ul"_s};
    // Character references are the rich text's business, not XML's.
    QString xml = markup;
    // XML knows only five named entities, so "&eacute;" would stop the reader. Escaped, it becomes
    // plain text, which also means that references are not judged here.
    xml.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    // An XML document has exactly one root, while a topic may be bare text or several paragraphs
    // in a row.
    QXmlStreamReader r(QStringLiteral("<topic>") + xml + QStringLiteral("</topic>"));
    // The names of the elements now open, outermost first, without the wrapper. Its size is the
    // nesting depth and its last name the parent of the next element.
    QStringList open;
    int elements = 0;
    int tables = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            // takeLast() stands in the condition so that every end tag pops its name, whether or
            // not it is a table. Only the end of the wrapper finds the list empty.
            if (!open.isEmpty() && open.takeLast() == QLatin1String("table"))
                --tables;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString name = r.name().toString();
        if (name == QLatin1String("topic"))
            continue;
        const QString parent = open.isEmpty() ? QString() : open.last();
        if (!allowed.contains(name))
            return QStringLiteral("element %1").arg(name);
        // Comparing the two tests with != checks both directions at once: a row outside a table
        // fails, and so does anything but a row directly inside one. The checks below do the same
        // for cells, list items and definition lists.
        if ((name == QLatin1String("tr")) != (parent == QLatin1String("table")))
            return QStringLiteral("%1 in %2").arg(name, parent);
        if ((name == QLatin1String("td") || name == QLatin1String("th")) != (parent == QLatin1String("tr")))
            return QStringLiteral("%1 in %2").arg(name, parent);
        if ((name == QLatin1String("li")) != (parent == QLatin1String("ul") || parent == QLatin1String("ol")))
            return QStringLiteral("%1 in %2").arg(name, parent);
        if ((name == QLatin1String("dt") || name == QLatin1String("dd")) != (parent == QLatin1String("dl")))
            return QStringLiteral("%1 in %2").arg(name, parent);
        for (const QXmlStreamAttribute& a : r.attributes()) {
            const QString an = a.name().toString();
            const bool tableNumber = name == QLatin1String("table")
                && (an == QLatin1String("border") || an == QLatin1String("cellpadding")
                    || an == QLatin1String("cellspacing"));
            // A link may only lead to another topic. An "a" without href passes, since that is
            // what remains when its target is dropped.
            const bool link = name == QLatin1String("a") && an == QLatin1String("href")
                && a.value().startsWith(QLatin1String("topic:"));
            if (!tableNumber && !link)
                return QStringLiteral("attribute %1 of %2").arg(an, name);
            if (tableNumber && a.value().toInt() > kMaxTableSpacing)
                return QStringLiteral("%1 of %2").arg(an, a.value());
        }
        // Counted before the branch for br and hr, so that these count as elements although they
        // never add to the depth.
        ++elements;
        // The table counter goes up only when the name matches, because && stops before the
        // increment otherwise, and it comes down again where the end tag is popped.
        if (name == QLatin1String("table") && ++tables > kMaxTableNesting)
            return QStringLiteral("tables nested %1 deep").arg(tables);
        // Skipping consumes the end tag as well, so the name must not be pushed: no end event
        // would come to pop it, and every later parent would be wrong.
        if (name == QLatin1String("br") || name == QLatin1String("hr")) {
            r.skipCurrentElement(); // written as "<br />", it holds nothing
            continue;
        }
        open << name;
        if (open.size() > kMaxNesting)
            return QStringLiteral("nested %1 deep").arg(open.size());
    }
    // atEnd() is also true after an error, so the loop ends quietly on broken markup and the error
    // has to be asked for here.
    if (r.hasError())
        return QStringLiteral("not well formed: %1").arg(r.errorString());
    // Written markup can hold elements the body never had, such as the row put around a lone cell,
    // so the limit here is twice the constant.
    if (elements > 2 * kMaxTopicElements)
        return QStringLiteral("%1 elements").arg(elements);
    return QString();
}

} // namespace

// Two kinds of check: a table of bodies with their exact markup, and random bodies for which only
// the shape can be judged.
class tst_TopicMarkup : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void written_data();
    void written();
    void boundsHoldForAnyBody();
};

void tst_TopicMarkup::written_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("markup");
    // The zero width space cannot be seen in source, so it is named here and joined into the
    // expected text.
    const QString zwsp(QChar(0x200B));

    QTest::newRow("well-formed markup kept")
        << R"(<p>See <b>the <i>name</i></b> and <a href="topic:2100">a link</a>.</p>)"
        << R"(<p>See <b>the <i>name</i></b> and <a href="topic:2100">a link</a>.</p>)";
    // None of the cells and rows has an end tag: a new cell ends the one before, a new row ends
    // cell and row, and the end of the table closes what is left.
    QTest::newRow("a table as the shipped file writes one")
        << R"(<table border="1" cellpadding="3" cellspacing="0"><tr><th>Key<th>Does<tr><td>F1<td>Help</table>)"
        << R"(<table border="1" cellpadding="3" cellspacing="0"><tr><th>Key</th><th>Does</th></tr>)"
           R"(<tr><td>F1</td><td>Help</td></tr></table>)";
    QTest::newRow("paragraphs and items left open")
        << "<p>one<p>two<ul><li>a<li>b</ul><p>three"
        << "<p>one</p><p>two</p><ul><li>a</li><li>b</li></ul><p>three</p>";
    QTest::newRow("a block ends the paragraph left open") << "<p>one<table><tr><td>x</table>"
                                                          << "<p>one</p><table><tr><td>x</td></tr></table>";
    // The lone cell gets a row, and " b " gets a cell of its own in that row. Line ends between
    // table parts are dropped, as they would otherwise become cells too, while the empty row is
    // kept.
    QTest::newRow("a cell outside a row, text outside a cell")
        << "<table>\n<td>a</td> b <tr>\n</tr></table>"
        << "<table><tr><td>a</td><td> b </td></tr><tr></tr></table>";
    QTest::newRow("cells, rows and items outside a table or list") << "<td>a<tr>b</tr><li>c"
                                                                   << "ab<ul><li>c</li></ul>";
    // The "</b>" inside the cell belongs to an element opened outside the table, so it is ignored
    // there, and the bold runs on until the real end tag after the table.
    QTest::newRow("an end tag does not leave its cell")
        << "<b>x<table><tr><td>y</b>z</td></tr></table>w</b>"
        << "<b>x<table><tr><td>yz</td></tr></table>w</b>";
    QTest::newRow("an end tag without its element") << "</i>a</table></td>b" << "ab";
    // Only the first link keeps its href. The others lead to a file, carry a quote inside the
    // target, or name no topic after "topic:"; their text stays inside a bare "a".
    QTest::newRow("attributes dropped, topic links kept")
        << R"(<p style="padding: 99px" onclick="x"><a href="topic:Search" title="t">s</a>)"
           R"(<a href="file:///dev/zero">f</a><a href='topic:x" onmouseover="y'>q</a><a href="topic:">e</a></p>)"
        << R"(<p><a href="topic:Search">s</a><a>f</a><a>q</a><a>e</a></p>)";
    // Leading digits are enough, so "1px" gives 1; 999 is cut to 32; "x" is no number and its
    // attribute goes.
    QTest::newRow("table numbers bounded, widths dropped")
        << R"(<table border="1px" cellpadding="999" cellspacing=x width="100000"><tr><td>a</table>)"
        << R"(<table border="1" cellpadding="32"><tr><td>a</td></tr></table>)";
    // These elements lose their content as well, unlike unknown ones, which keep their text. Names
    // match in any case, and a style sheet that is never closed takes the rest of the body with
    // it.
    QTest::newRow("images, style sheets, scripts and the head")
        << R"(<head><title>t</title></head>a<img src="/dev/zero"><style>p { margin: 1px }</style>)"
           R"(<link rel="stylesheet" href="x.css">b<script>c</script><STYLE>never closed)"
        << "ab";
    QTest::newRow("unknown elements keep their text") << R"(<font color="red">red</font> <blink>on</blink>)"
                                                      << "red on";
    QTest::newRow("tags with blanks, as the rich text reads them") << "< table>< tr>< td>x< / td></ table >"
                                                                   << "<table><tr><td>x</td></tr></table>";
    QTest::newRow("a \"<\" before no letter is text") << "1 <2, 2 < 3, x <= y, a<" << "1 &lt;2, 2 &lt; 3, x &lt;= y, a&lt;";
    // The next "<" ends the tag even inside quotes, so "<i>" is read as a tag and the remains of
    // the value, y">z, come out as text.
    QTest::newRow("a quote does not hide a tag") << R"(<b title="x<i>y">z)" << R"(<b><i>y"&gt;z</i></b>)";
    QTest::newRow("comments and declarations") << "<!DOCTYPE html><?xml x?><!-- <table> -->a<!-- open"
                                               << "a";
    // Code zero, a surrogate and 1114112, one past the last code point 0x10FFFF, become U+FFFD.
    // Named references stay as written, and "&no" without a semicolon is escaped as text.
    QTest::newRow("text escaped, references kept or resolved")
        << "1 < 2 & 3 > 2 &amp; &eacute; &#60;&#x3e;&#38; &#0; &#xD800; &#1114112; &#x1F600; &no"
        << QStringLiteral("1 &lt; 2 &amp; 3 &gt; 2 &amp; &eacute; &lt;&gt;&amp; \uFFFD \uFFFD \uFFFD ")
               + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" &amp;no");
    QTest::newRow("empty elements written as such") << "a<br>b<hr/>c<b/>d" << "a<br />b<hr />cd";
    // 130 is 64 + 64 + 2, so two breaks are put in. The word of exactly 64 gets none, since no
    // letter follows its last one.
    QTest::newRow("a long word gets places to break")
        << QString(130, QLatin1Char('x')) + u" "_s + QString(64, QLatin1Char('y'))
        << QString(64, QLatin1Char('x')) + zwsp + QString(64, QLatin1Char('x')) + zwsp + u"xx "_s
            + QString(64, QLatin1Char('y'));
    // The fourth and fifth table tags are dropped, but their rows and cells still count: each ends
    // the open row of the third table and starts a new one.
    QTest::newRow("tables nested more than three deep") << repeated(u"<table><tr><td>"_s, 5) + u"x"_s
                                                        << repeated(u"<table><tr><td>"_s, 3)
            + repeated(u"</td></tr><tr><td>"_s, 2) + u"x"_s + repeated(u"</td></tr></table>"_s, 3);
    // The start tags past the bound are dropped and the text is kept. The row tests this only
    // while kMaxNesting is below 20.
    QTest::newRow("nesting beyond the bound") << repeated(u"<div>"_s, 20)
            + u"x"_s << repeated(u"<div>"_s, kMaxNesting) + u"x"_s + repeated(u"</div>"_s, kMaxNesting);
}

void tst_TopicMarkup::written()
{
    QFETCH(QString, body);
    QFETCH(QString, markup);
    const QString written = topicMarkup(body);
    QCOMPARE(written, markup);
    // Running the shape check on known markup also tests the check itself, which the random test
    // relies on.
    QCOMPARE(shapeFault(written), QString());
}

// Bodies of random tags, end tags, attributes and text, many of them
// beyond every bound of the help file: what is written keeps within them.
void tst_TopicMarkup::boundsHoldForAnyBody()
{
    const QStringList names{u"table"_s, u"tr"_s,  u"td"_s,    u"th"_s,   u"ul"_s, u"ol"_s,   u"li"_s,        u"dl"_s,
                            u"dt"_s,    u"dd"_s,  u"p"_s,     u"div"_s,  u"b"_s,  u"a"_s,    u"pre"_s,       u"br"_s,
                            u"hr"_s,    u"img"_s, u"style"_s, u"span"_s, u"h1"_s, u"font"_s, u"blockquote"_s};
    // Each is put straight after the element's name, so "/" makes an empty element, and the last
    // one hides a tag inside a quoted value.
    const QStringList extras{u""_s,
                             u" border=\"9\""_s,
                             u" href=\"topic:Search\""_s,
                             u" href=\"x\""_s,
                             u" style=\"a\""_s,
                             u" cellpadding=100"_s,
                             u"/"_s,
                             u" title=\"<b>\""_s};
    const QStringList texts{
        u"word "_s, u" "_s, u"\n"_s, u"&amp;"_s, u"&#65;"_s, u"< "_s, u">"_s, u"&"_s, QString(70, QLatin1Char('w'))};
    // The fixed seed gives the same bodies on each run of a build, so a failing round can be run
    // again.
    QRandomGenerator rng(20261223);
    for (int round = 0; round < 300; ++round) {
        QString body;
        // bounded() excludes its limit, so the first 250 rounds have 1 to 200 pieces and the last
        // 50 up to 6000, long enough to press on the element count.
        const int pieces = 1 + static_cast<int>(rng.bounded(round < 250 ? 200u : 6000u));
        for (int k = 0; k < pieces; ++k) {
            // Half of the pieces are start tags, a fifth end tags and the rest text, so elements
            // open faster than they close and the nesting grows.
            const quint32 what = rng.bounded(10u);
            if (what < 5)
                body += QStringLiteral("<%1%2>").arg(names.at(static_cast<int>(rng.bounded(names.size()))),
                                                     extras.at(static_cast<int>(rng.bounded(extras.size()))));
            else if (what < 7)
                body += QStringLiteral("</%1>").arg(names.at(static_cast<int>(rng.bounded(names.size()))));
            else
                body += texts.at(static_cast<int>(rng.bounded(texts.size())));
        }
        const QString written = topicMarkup(body);
        const QString fault = shapeFault(written);
        // The fault and the body are filled in by one arg() call, so nothing inside the fault can
        // be taken for a place marker.
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("round %1: %2\n%3").arg(round).arg(fault, body)));
    }
}

QTEST_GUILESS_MAIN(tst_TopicMarkup)
#include "tst_topic_markup.moc"
