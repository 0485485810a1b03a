// Memory that runs out in a command: a child process of this test limits
// its address space (setrlimit) and reads a recipe file far larger than the
// limit, once through Open and once named on the command line. The command
// ends with the standard error box saying "Out of memory.", what was read
// is dropped, and the program goes on: the next Open of a small file works.
#include "recipe_fixtures.h"
#include "scripted_seam.h"
#include "window_fixture.h"

#include "data/recipe_file.h"
#include "ui/sdimain.h"
#include "window_parts.h"
#include "one_processor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sched.h>
#include <sys/resource.h>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

constexpr char kChildMode[] = "COOKORUM_OOM_CHILD";
// The big file's records (sparse, zero bytes): about 1.4 GB, well above
// the room the child leaves itself. The room is set before the windows are
// made in the command-line case, and they and the reading threads take a
// good part of it, so it is generous.
constexpr qint64 kBigRecords = 400000;
constexpr rlim_t kHeadroom = rlim_t(768) << 20;

// The address space in use now, from /proc/self/status.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return static_cast<rlim_t>(line.mid(7).trimmed().split(' ').front().toULongLong()) << 10;
    return 0;
}

bool limitAddressSpace()
{
    const rlim_t limit = addressSpaceInUse() + kHeadroom;
    const rlimit rl{limit, limit};
    return limit > kHeadroom && ::setrlimit(RLIMIT_AS, &rl) == 0;
}

// What the child prints, one fact a line, for the test to compare.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int runChild(const QString& mode, const QString& big, const QString& small)
{
    // One processor: the walks then stay on this thread. A worker thread
    // takes some 70 MB of address space (its stack and its own malloc
    // arena), and how many the pool starts depends on the machine's load,
    // which would make the room left under the limit a matter of chance.
    // (Memory that runs out on a worker thread is tested without a limit,
    // in tst_alloc_faults.)
    if (!test::stayOnOneProcessor())
        return 4;
    test::ScriptedSeam seam;
    if (mode == QLatin1String("command line")) {
        if (!limitAddressSpace())
            return 2;
        if (!test::startProgram(big))
            return 3;
    } else {
        if (!test::startProgram() || !limitAddressSpace())
            return 3;
        seam.answerFile(big);
        part<QAction>(RecipeForm, "OpenItem")->trigger();
    }
    const auto boxes = [&](const QString& when) {
        for (const test::Shown& s : seam.shown())
            if (s.what != test::Shown::What::FileDialog)
                say(QStringLiteral("%1box: %2: %3").arg(when, s.caption, s.text));
    };
    boxes(QString());
    say(QStringLiteral("recipes: %1").arg(RecipeForm->state().RecipeList.count()));
    say(QStringLiteral("file: %1").arg(RecipeForm->state().CurrentFileName));
    seam.clearShown();
    seam.answerFile(small);
    part<QAction>(RecipeForm, "OpenItem")->trigger();
    boxes(QStringLiteral("then "));
    say(QStringLiteral("then recipes: %1").arg(RecipeForm->state().RecipeList.count()));
    destroyWindows();
    return 0;
}

} // namespace

class tst_OutOfMemory : public QObject {
    Q_OBJECT
private slots:
    void commandEndsWithTheBox_data();
    void commandEndsWithTheBox();
};

void tst_OutOfMemory::commandEndsWithTheBox_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Open") << u"open"_s;
    QTest::newRow("the file on the command line") << u"command line"_s;
}

void tst_OutOfMemory::commandEndsWithTheBox()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString big = dir.filePath(QStringLiteral("big.ckz"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(kBigRecords * static_cast<qint64>(kRecordSize)));
    f.close();
    const QString small = dir.filePath(QStringLiteral("small.ckz"));
    QVERIFY(test::writeRecipes(small, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMode), mode);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {big, small});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(out));
    const QStringList expected{
        QStringLiteral("box: The Cookorum: Out of memory."),
        QStringLiteral("recipes: 0"),
        QStringLiteral("file: "),
        QStringLiteral("then recipes: 3"),
    };
    QVERIFY2(out.trimmed().split(QLatin1Char('\n')) == expected, qPrintable(out));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString mode = qEnvironmentVariable(kChildMode);
    if (!mode.isEmpty() && argc == 3)
        return runChild(mode, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    tst_OutOfMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_out_of_memory.moc"
