// The help file format, the help macro, and the shipped help file.
#include "help/help_file.h"
#include "fail_on_warning.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace cko::help;

namespace {

// A small valid file; rows below damage it one way at a time.
QByteArray minimalFile()
{
    return "COOKORUM-HELP 1\n"
           "@# a comment\n"
           "\n"
           "@topic - Contents The contents\n"
           "@keywords index; start\n"
           "<p>See <a href=\"topic:2100\">the name</a>.</p>\n"
           "@topic 2100 - The name field\n"
           "<p>Twenty characters.</p>\n"
           "@topic 5 UsingHelp Using help\n"
           "<p>Click links.</p>\n";
}

// A file that cannot be opened gives empty bytes, which the parser refuses as no help file, so the
// tests of the shipped file fail at their first check instead of passing on nothing.
// COOKORUM_SOURCE_DIR must be defined by the build as a quoted string, as it is joined to the
// literal behind it.
QByteArray shippedFile()
{
    QFile f(QStringLiteral(COOKORUM_SOURCE_DIR "/help/ckohelp.hlp"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots in the order declared and calls init before each test and each
// data row. A slot ending in _data is not a test itself: it supplies the rows for the slot of the
// same name.
class tst_HelpFile : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void parsesTopics();
    void crlfLineEnds();
    void damaged_data();
    void damaged();
    void jumpIdMacro_data();
    void jumpIdMacro();
    void links_data();
    void links();
    void shippedMainWindowLinksToDrop();
    void searchByTitleAndKeyword();
    void loadReportsMissingUnreadableDamaged();
    void shippedFileHasEveryTopic();
    void shippedLinksAllResolve();
};

void tst_HelpFile::parsesTopics()
{
    QString error;
    const auto file = HelpFile::parse(minimalFile(), &error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->topics().size(), 3);
    const HelpTopic& contents = file->topics().at(file->contentsIndex());
    QCOMPARE(contents.title, QStringLiteral("The contents"));
    QCOMPARE(contents.keywords, QStringList({QStringLiteral("index"), QStringLiteral("start")}));
    // The body keeps its line ends and holds neither the directive lines nor the comment and blank
    // line ahead of the first topic.
    QCOMPARE(contents.body, QStringLiteral("<p>See <a href=\"topic:2100\">the name</a>.</p>\n"));
    QCOMPARE(file->indexOfNumber(2100), 1);
    // The "-" in the topic line comes back as an empty identifier, not as the text "-".
    QCOMPARE(file->topics().at(1).id, QString());
    QCOMPARE(file->usingHelpIndex(), 2);
    QCOMPARE(file->indexOfNumber(5), 2);
    // Contents has no number, and asking for 0 must not find it.
    QCOMPARE(file->indexOfNumber(0), -1);
    QCOMPARE(file->indexOfId(QStringLiteral("contents")), -1); // identifiers are exact
}

// The same file with CR LF line ends must give the same titles. A CR left at the end of a line
// would make the title differ from "The name field", and bodies must come out with plain LF.
void tst_HelpFile::crlfLineEnds()
{
    QByteArray data = minimalFile();
    data.replace("\n", "\r\n");
    QString error;
    const auto file = HelpFile::parse(data, &error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->topics().at(1).title, QStringLiteral("The name field"));
    QVERIFY(!file->topics().at(1).body.contains(QLatin1Char('\r')));
}

void tst_HelpFile::damaged_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray good = minimalFile();
    // Works on a fresh copy for each row and replaces every occurrence of the text, so the text
    // must be long enough to hit one place. A text that matches nothing leaves the file valid, and
    // damaged() then fails because the parser accepts it.
    auto with = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };

    QTest::newRow("empty file") << QByteArray() << "not a Cookorum help file";
    QTest::newRow("wrong first line") << with("COOKORUM-HELP 1", "COOKORUM-HELP 2") << "not a Cookorum help file";
    // The second escape ends at the "n", which is no hex digit, so the bytes are T, w, FF, FE, n,
    // t, y. FF and FE occur in no UTF-8 text.
    QTest::newRow("not UTF-8") << with("Twenty", "Tw\xff\xfenty") << "UTF-8";
    QTest::newRow("text before the first topic") << with("@# a comment", "stray text") << "line 2: text before";
    QTest::newRow("unknown directive") << with("@keywords", "@keyword") << "line 5: unknown directive";
    // Cutting the title leaves the number and the "-", which is too little for a topic line.
    QTest::newRow("topic without title") << with("2100 - The name field", "2100 -") << "line 7: a topic needs";
    QTest::newRow("number zero") << with("@topic 2100", "@topic 0") << "\"0\" is not a help number";
    QTest::newRow("leading zero") << with("@topic 2100", "@topic 02100") << "is not a help number";
    // 2147483648 is 2^31, one more than a signed 32-bit integer can hold.
    QTest::newRow("number too large") << with("@topic 2100", "@topic 2147483648") << "is not a help number";
    QTest::newRow("bad identifier") << with("@topic 5 UsingHelp", "@topic 5 Using-Help") << "is not an identifier";
    QTest::newRow("neither number nor identifier") << with("@topic 2100 -", "@topic - -") << "line 7: a topic needs a help number or an identifier";
    QTest::newRow("number used twice") << with("@topic 5 ", "@topic 2100 ") << "help number 2100 is already used on line 7";
    QTest::newRow("identifier used twice") << with("@topic 2100 -", "@topic 2100 Contents") << "identifier Contents is already used on line 4";
    // A file whose topics are all well formed is still refused when Contents is missing; the next
    // row shows the same for UsingHelp.
    QTest::newRow("no contents topic") << with("@topic - Contents", "@topic - Start") << "no topic with the identifier Contents";
    QTest::newRow("no help on help") << with("@topic 5 UsingHelp", "@topic 5 -") << "no topic with the identifier UsingHelp";
    QTest::newRow("keywords outside a topic") << with("@# a comment", "@keywords x") << "keywords outside a topic";
}

void tst_HelpFile::damaged()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!HelpFile::parse(data, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// A single spelling is taken: JumpID, an empty first argument, a comma without a blank, and a
// quoted identifier that starts with a letter and may go on with digits, dots and underscores.
// Anything before or behind the call refuses the whole text, so a second macro chained to a good
// one is not half obeyed.
void tst_HelpFile::jumpIdMacro_data()
{
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QString>("id"); // empty: refused
    QTest::newRow("the program's macro") << "JumpID(\"\",\"Search\")" << "Search";
    QTest::newRow("identifier with digits, dot and underscore") << "JumpID(\"\",\"a_1.b\")" << "a_1.b";
    QTest::newRow("blank after comma") << "JumpID(\"\", \"Search\")" << "";
    QTest::newRow("blank inside name") << "JumpID(\"\",\"Sea rch\")" << "";
    QTest::newRow("other macro name case") << "jumpid(\"\",\"Search\")" << "";
    QTest::newRow("another help file") << "JumpID(\"other.hlp\",\"Search\")" << "";
    QTest::newRow("empty identifier") << "JumpID(\"\",\"\")" << "";
    QTest::newRow("identifier starting with a digit") << "JumpID(\"\",\"1x\")" << "";
    QTest::newRow("quote inside identifier") << "JumpID(\"\",\"a\"b\")" << "";
    QTest::newRow("trailing text") << "JumpID(\"\",\"Search\");Exit()" << "";
    QTest::newRow("chained macro") << "JumpID(\"\",\"Search\"):Exit()" << "";
    QTest::newRow("leading blank") << " JumpID(\"\",\"Search\")" << "";
    QTest::newRow("missing parenthesis") << "JumpID(\"\",\"Search\"" << "";
    QTest::newRow("other macro") << "Exit()" << "";
    QTest::newRow("empty text") << "" << "";
}

void tst_HelpFile::jumpIdMacro()
{
    QFETCH(QString, macro);
    QFETCH(QString, id);
    const std::optional<QString> got = parseJumpIdMacro(macro);
    if (id.isEmpty())
        QVERIFY(!got);
    else
        QCOMPARE(got.value_or(QString()), id);
}

// The indexes are the topics' positions in minimalFile(), and -1 means that the link leads nowhere
// in the file.
void tst_HelpFile::links_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("index");
    QTest::newRow("by number") << "topic:2100" << 1;
    QTest::newRow("by identifier") << "topic:UsingHelp" << 2;
    QTest::newRow("unknown number") << "topic:9999" << -1;
    QTest::newRow("unknown identifier") << "topic:Nowhere" << -1;
    QTest::newRow("another scheme") << "http://example.org/" << -1;
    // Contents does exist, so this row fails for want of the "topic:" prefix and nothing else.
    QTest::newRow("bare identifier") << "Contents" << -1;
}

void tst_HelpFile::links()
{
    QFETCH(QString, href);
    QFETCH(int, index);
    const auto file = HelpFile::parse(minimalFile(), nullptr);
    QVERIFY(file);
    QCOMPARE(file->indexOfLink(href), index);
}

// A search gives positions in file order and matches part of a word: "star" finds the keyword
// "start". The word "links" stands only in the body of topic 2, so it finds nothing, while an
// empty text lists all topics.
void tst_HelpFile::searchByTitleAndKeyword()
{
    const auto file = HelpFile::parse(minimalFile(), nullptr);
    QVERIFY(file);
    QCOMPARE(file->search(QStringLiteral("NAME")), QList<int>({1}));   // title, case ignored
    QCOMPARE(file->search(QStringLiteral("star")), QList<int>({0}));   // keyword
    QCOMPARE(file->search(QStringLiteral("links")), QList<int>());     // body text is not indexed
    QCOMPARE(file->search(QString()), QList<int>({0, 1, 2}));
}

void tst_HelpFile::loadReportsMissingUnreadableDamaged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(loadHelpFile(dir.filePath(QStringLiteral("none.hlp"))).status, LoadResult::Status::Missing);
    QCOMPARE(loadHelpFile(QString()).status, LoadResult::Status::Missing);
    // A path that exists but cannot be read as a file is told apart from one that does not exist.
    QCOMPARE(loadHelpFile(dir.path()).status, LoadResult::Status::Unreadable); // a folder

    const QString damagedPath = dir.filePath(QStringLiteral("damaged.hlp"));
    QFile damaged(damagedPath);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("COOKORUM-HELP 1\n@topic x - Bad number\n");
    // Closing writes the buffered bytes out; without it the load could see an empty file.
    damaged.close();
    const LoadResult bad = loadHelpFile(damagedPath);
    QCOMPARE(bad.status, LoadResult::Status::Damaged);
    QVERIFY2(bad.detail.contains(QStringLiteral("line 2")), qPrintable(bad.detail));

    const QString goodPath = dir.filePath(QStringLiteral("good.hlp"));
    QFile good(goodPath);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(minimalFile());
    good.close();
    const LoadResult ok = loadHelpFile(goodPath);
    QCOMPARE(ok.status, LoadResult::Status::Ok);
    QVERIFY(ok.file);
}

void tst_HelpFile::shippedFileHasEveryTopic()
{
    QString error;
    const auto file = HelpFile::parse(shippedFile(), &error);
    QVERIFY2(file, qPrintable(error));
    // Help numbers that must lead to a topic. Whoever adds a number here needs a topic of more
    // than 100 characters for it in the shipped file.
    const int numbers[] = {1, 100, 300, 400, 500, 600, 900, 1000, 1100, 2100, 2200, 2300,
                           2400, 2500, 2600, 2700, 2800, 2900, 3000, 3100};
    for (int n : numbers) {
        const int i = file->indexOfNumber(n);
        QVERIFY2(i >= 0, qPrintable(QStringLiteral("no topic for help number %1").arg(n)));
        QVERIFY2(file->topics().at(i).body.size() > 100, qPrintable(QStringLiteral("topic %1 says little").arg(n)));
    }
    QVERIFY(file->indexOfId(QStringLiteral("Search")) >= 0);
    QVERIFY(file->contentsIndex() >= 0);
    QVERIFY(file->usingHelpIndex() >= 0);
}

void tst_HelpFile::shippedLinksAllResolve()
{
    const auto file = HelpFile::parse(shippedFile(), nullptr);
    QVERIFY(file);
    // Sees links in double quotes only, so a link written in another way in the help file would go
    // unchecked.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (const HelpTopic& t : file->topics()) {
        for (auto it = href.globalMatch(t.body); it.hasNext();) {
            const QString target = it.next().captured(1);
            ++links;
            QVERIFY2(file->indexOfLink(target) >= 0,
                     qPrintable(QStringLiteral("%1 (line %2) links to %3").arg(t.title).arg(t.line).arg(target)));
        }
    }
    // Guards the loop above: if no link were matched, it would pass without having checked
    // anything.
    QVERIFY(links > 0);
}

// Dropping files on the window has its own topic, one link away from the
// window's own and named in the index.
void tst_HelpFile::shippedMainWindowLinksToDrop()
{
    const auto file = HelpFile::parse(shippedFile(), nullptr);
    QVERIFY(file);
    // Looks the topic up by identifier, so renaming it in the help file breaks this test as well
    // as the links to it.
    const int drop = file->indexOfId(QStringLiteral("DropFiles"));
    QVERIFY(drop >= 0);
    QVERIFY(file->topics().at(drop).body.contains(QStringLiteral("Add New")));
    for (const QString& from : {QStringLiteral("MainWindow"), QStringLiteral("Search")}) {
        const int i = file->indexOfId(from);
        QVERIFY(i >= 0);
        QVERIFY2(file->topics().at(i).body.contains(QStringLiteral("href=\"topic:DropFiles\"")), qPrintable(from));
    }
}

QTEST_GUILESS_MAIN(tst_HelpFile)
#include "tst_help_file.moc"
