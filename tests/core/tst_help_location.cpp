// Where the help file is found: the start folder's first, then the one
// beside the program, then the installation's data folder.
#include "help/help_location.h"
#include "fail_on_warning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cko::help;

// The first test puts real files into a temporary tree and asks which path is chosen; the second
// compares the list of candidate paths for folders that need not exist.
class tst_HelpLocation : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void firstPlaceThatHoldsTheFileWins_data();
    void firstPlaceThatHoldsTheFileWins();
    void candidatesInOrder();
};

// A tree with an installation (prefix/bin, prefix/share/cookorum) and a
// folder the program is started in; each row puts the file in some places.
void tst_HelpLocation::firstPlaceThatHoldsTheFileWins_data()
{
    // "holding" lists the places, relative to the tree's root, that get the file, and "found" is
    // the folder expected to win. The test adds the file name to both.
    QTest::addColumn<QStringList>("holding");
    QTest::addColumn<QString>("found");

    const QString start = QStringLiteral("start");
    const QString bin = QStringLiteral("prefix/bin");
    const QString data = QStringLiteral("prefix/share/cookorum");
    QTest::newRow("only in the start folder") << QStringList{start} << start;
    QTest::newRow("only beside the program") << QStringList{bin} << bin;
    QTest::newRow("only in the data folder") << QStringList{data} << data;
    QTest::newRow("in all three: the start folder's") << QStringList{start, bin, data} << start;
    QTest::newRow("beside the program and in the data folder") << QStringList{bin, data} << bin;
    QTest::newRow("start folder and data folder") << QStringList{start, data} << start;
    // With the file in no place the answer is still a path, the one in the start folder.
    QTest::newRow("nowhere: the start folder's name") << QStringList{} << start;
    // The trailing slash tells the test to make a folder called ckohelp.hlp there. The search must
    // pass over it and go on to the data folder.
    QTest::newRow("a folder of that name does not count") << QStringList{QStringLiteral("start/ckohelp.hlp/"), data} << data;
}

void tst_HelpLocation::firstPlaceThatHoldsTheFileWins()
{
    QFETCH(QStringList, holding);
    QFETCH(QString, found);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir root(tmp.path());
    // All three folders exist in every row, so only the presence of the file decides.
    for (const char* dir : {"start", "prefix/bin", "prefix/share/cookorum"})
        QVERIFY(root.mkpath(QLatin1String(dir)));
    for (const QString& place : holding) {
        if (place.endsWith(QLatin1Char('/'))) {
            QVERIFY(root.mkpath(place));
            continue;
        }
        QFile file(root.filePath(place + QStringLiteral("/ckohelp.hlp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(place.toUtf8()) > 0);
    }

    // The data folder is not passed in: it is derived from the program's folder, prefix/bin giving
    // prefix/share/cookorum.
    QCOMPARE(locateHelpFile(root.filePath(QStringLiteral("start")), root.filePath(QStringLiteral("prefix/bin"))),
             root.filePath(found + QStringLiteral("/ckohelp.hlp")));
}

// The data folder hangs off the parent of the program's folder, so /usr/bin gives
// /usr/share/cookorum and /opt/ck gives /opt/share/cookorum. A trailing slash must not make
// /opt/ck/ count as a different folder from /opt/ck, or the same path would be tried twice.
void tst_HelpLocation::candidatesInOrder()
{
    QCOMPARE(helpFileCandidates(QStringLiteral("/home/ann"), QStringLiteral("/usr/bin")),
             QStringList({QStringLiteral("/home/ann/ckohelp.hlp"), QStringLiteral("/usr/bin/ckohelp.hlp"),
                          QStringLiteral("/usr/share/cookorum/ckohelp.hlp")}));
    // Started in the program's own folder, that folder is tried once.
    QCOMPARE(helpFileCandidates(QStringLiteral("/opt/ck/"), QStringLiteral("/opt/ck")),
             QStringList({QStringLiteral("/opt/ck/ckohelp.hlp"), QStringLiteral("/opt/share/cookorum/ckohelp.hlp")}));
}

QTEST_GUILESS_MAIN(tst_HelpLocation)
#include "tst_help_location.moc"
