// The command line as the name of one file: every argument as given (also
// those a toolkit would take for its own options), joined by single blanks;
// bytes that are no UTF-8 are refused rather than turned into another name.
// A lone --help or --version is answered only when it names no file.
#include "data/command_line.h"
#include "fail_on_warning.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;

// Checks how the program's arguments become one file name and when they are a request for help or
// the version instead. The first two tests build an argument vector by hand and pass it to
// commandLineOf, the second handing the result on to requestOf, which also looks at whether such a
// file exists. The last test starts the built program itself and compares what it prints with
// usageText and versionText.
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
        // The empty argument keeps the blank on either side of it, which gives two blanks in a
        // row.
        QTest::newRow("words joined by single blanks") << QByteArrayList{"my", "", "book.ckz"} << "my  book.ckz" << true;
        QTest::newRow("blanks inside an argument stay") << QByteArrayList{" a  b "} << " a  b " << true;
        // QGuiApplication would take -platform and the word after it out of the arguments, so the
        // name has to be formed from the untouched ones.
        QTest::newRow("the toolkit's options are names too")
            << QByteArrayList{"-platform", "x.ckz"} << "-platform x.ckz" << true;
        QTest::newRow("-reverse -style fusion") << QByteArrayList{"-reverse", "-style", "fusion"}
                                                 << "-reverse -style fusion" << true;
        QTest::newRow("UTF-8 accents") << QByteArrayList{"lat\xc3\xa9in.ckz"} << QString::fromUtf8("lat\xc3\xa9in.ckz")
                                       << true;
        // In UTF-8 the byte 0xE9 opens a sequence of three, but the letter "i" after it cannot
        // continue one.
        QTest::newRow("a byte that is no UTF-8") << QByteArrayList{"lat\xe9in.ckz"} << QString() << false;
        // 0xC3 needs one more byte and the text ends there, so the check must not stop short of
        // the last byte.
        QTest::newRow("a broken sequence at the end") << QByteArrayList{"a.ckz\xc3"} << QString() << false;
        // These three bytes follow the bit pattern for U+D800, but UTF-8 does not allow surrogates
        // to be encoded.
        QTest::newRow("an encoded surrogate") << QByteArrayList{"\xed\xa0\x80.ckz"} << QString() << false;
    }
    void joined()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QString, text);
        QFETCH(bool, nameable);
        // The first entry is the program's own name and must not show up in the text: the row
        // without arguments expects an empty one.
        std::vector<const char*> argv{"cookorum"};
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        // As in main, a null pointer closes the vector and is not counted, hence the size less one
        // below. The pointers lead into args, which must outlive them.
        argv.push_back(nullptr);
        const CommandLine line = commandLineOf(int(argv.size() - 1), argv.data());
        QCOMPARE(line.nameable, nameable);
        // For refused arguments only the flag is checked; what the text holds then is left open.
        if (nameable) {
            QCOMPARE(line.text, text);
            // Encoded again as a file name, the text must give the very bytes that were passed, or
            // another file would be opened.
            QCOMPARE(QFile::encodeName(line.text), args.join(' '));
        }
    }

    void request_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QString>("existingFile");
        QTest::addColumn<CommandRequest>("request");
        QTest::newRow("nothing") << QByteArrayList{} << "" << CommandRequest::OpenFile;
        QTest::newRow("a file") << QByteArrayList{"book.ckz"} << "" << CommandRequest::OpenFile;
        QTest::newRow("--help") << QByteArrayList{"--help"} << "" << CommandRequest::Usage;
        QTest::newRow("--version") << QByteArrayList{"--version"} << "" << CommandRequest::Version;
        // The same argument as two rows above, but now a file of that name exists and wins over
        // the request.
        QTest::newRow("a file named --help opens") << QByteArrayList{"--help"} << "--help" << CommandRequest::OpenFile;
        QTest::newRow("a file named --version opens")
            << QByteArrayList{"--version"} << "--version" << CommandRequest::OpenFile;
        QTest::newRow("--help with more is a name") << QByteArrayList{"--help", "x"} << "" << CommandRequest::OpenFile;
        QTest::newRow("-h is a name") << QByteArrayList{"-h"} << "" << CommandRequest::OpenFile;
        QTest::newRow("--HELP is a name") << QByteArrayList{"--HELP"} << "" << CommandRequest::OpenFile;
        // The match is exact: one trailing blank already makes it a name.
        QTest::newRow("--help with a blank is a name") << QByteArrayList{"--help "} << "" << CommandRequest::OpenFile;
    }
    void request()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QString, existingFile);
        QFETCH(CommandRequest, request);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString before = QDir::currentPath();
        // The name is relative, so the test moves into a fresh folder where no file exists but the
        // one it creates.
        QVERIFY(QDir::setCurrent(folder.path()));
        if (!existingFile.isEmpty()) {
            QFile file(existingFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        std::vector<const char*> argv{"cookorum"};
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        argv.push_back(nullptr);
        const CommandRequest got = requestOf(commandLineOf(int(argv.size() - 1), argv.data()));
        // The old folder is restored before the comparison, because a failing QCOMPARE returns at
        // once and would leave later tests in a folder that is being removed.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(got, request);
    }

    // The built program answers on standard output and ends, with no window.
    void answered_by_the_program_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("--help") << "--help" << usageText();
        QTest::newRow("--version") << "--version" << versionText();
    }
    void answered_by_the_program()
    {
        QFETCH(QString, argument);
        QFETCH(QByteArray, output);
        const QString program = QStringLiteral(COOKORUM_DIST_DIR "/cookorum");
        if (!QFile::exists(program))
            QSKIP("the program is not built");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess process;
        // In an empty folder no file can be named like the argument, which would make the program
        // open it instead of answering.
        process.setWorkingDirectory(folder.path());
        process.start(program, {argument});
        QVERIFY(process.waitForStarted());
        // A program that opens a window instead of answering would run on. It is killed and waited
        // for before the failure is reported, so that no process is left behind.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            QFAIL("the program did not end by itself");
        }
        // The exit code means something only after a normal exit, so that is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), output);
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
