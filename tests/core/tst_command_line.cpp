// The command line as the name of one file: every argument as given (also
// those a toolkit would take for its own options), joined by single blanks;
// bytes that are no UTF-8 are refused rather than turned into another name.
#include "data/command_line.h"
#include "fail_on_warning.h"

#include <QFile>
#include <QTest>

using namespace cko;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void joined_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("nameable");
        QTest::newRow("nothing") << QByteArrayList{} << "" << true;
        QTest::newRow("one name") << QByteArrayList{"book.ckz"} << "book.ckz" << true;
        QTest::newRow("words joined by single blanks") << QByteArrayList{"my", "", "book.ckz"} << "my  book.ckz" << true;
        QTest::newRow("blanks inside an argument stay") << QByteArrayList{" a  b "} << " a  b " << true;
        QTest::newRow("the toolkit's options are names too")
            << QByteArrayList{"-platform", "x.ckz"} << "-platform x.ckz" << true;
        QTest::newRow("-reverse -style fusion") << QByteArrayList{"-reverse", "-style", "fusion"}
                                                 << "-reverse -style fusion" << true;
        QTest::newRow("UTF-8 accents") << QByteArrayList{"lat\xc3\xa9in.ckz"} << QString::fromUtf8("lat\xc3\xa9in.ckz")
                                       << true;
        QTest::newRow("a byte that is no UTF-8") << QByteArrayList{"lat\xe9in.ckz"} << QString() << false;
        QTest::newRow("a broken sequence at the end") << QByteArrayList{"a.ckz\xc3"} << QString() << false;
        QTest::newRow("an encoded surrogate") << QByteArrayList{"\xed\xa0\x80.ckz"} << QString() << false;
    }
    void joined()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QString, text);
        QFETCH(bool, nameable);
        std::vector<const char*> argv{"cookorum"};
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        argv.push_back(nullptr);
        const CommandLine line = commandLineOf(int(argv.size() - 1), argv.data());
        QCOMPARE(line.nameable, nameable);
        if (nameable) {
            QCOMPARE(line.text, text);
            QCOMPARE(QFile::encodeName(line.text), args.join(' '));
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
