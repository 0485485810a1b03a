// Saves that fail through the real main window's Save: a disk that fills
// part-way at several sizes, a read-only bind mount, and names that are
// symbolic links. Each failure shows "Error writing output file.", leaves
// Modified set and the old file byte for byte as it was, and leaves no
// half-written file beside it; the list in memory is whole, so a later
// save with room to spare writes all of it. A save past the file-size limit
// (a child process of this test under setrlimit) fails the same way. (A
// directory of that name, a missing folder, a read-only tmpfs and a full
// disk at one size are in tst_main_files.)
#include "fail_on_warning.h"
#include "fault_mount.h"
#include "file_bytes.h"
#include "scripted_seam.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using cko::test::ownedDialog;
using cko::test::part;


using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

class TestFaultSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void failedSaveLosesNothing_data();
    void failedSaveLosesNothing();
    void saveThroughLink_data();
    void saveThroughLink();
    void saveOverFileSizeLimit();
    void saveOntoWhatIsNotAFile_data();
    void saveOntoWhatIsNotAFile();

private:
    // Starts the program with `count` recipes in memory, not yet saved.
    void startWithRecipes(int count);
    // Runs Save onto `path`, answering the save dialog with it.
    void save(const QString& path);

    std::unique_ptr<ScriptedSeam> seam_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFaultSave::init()
{
    cko::test::failOnAnyWarning();
    seam_ = std::make_unique<ScriptedSeam>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestFaultSave::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    dir_.reset();
    QCOMPARE(ended.unanswered, 0);
}

void TestFaultSave::startWithRecipes(int count)
{
    QVERIFY(startProgram());
    RecipeState& s = RecipeForm->state();
    for (int i = 0; i < count; ++i)
        s.RecipeList.append(makeRecipe(QStringLiteral("Recipe %1").arg(i, 4, 10, QLatin1Char('0')),
                                       {QStringLiteral("2 cups flour"), QStringLiteral("%1 eggs").arg(i)},
                                       {QStringLiteral("Mix."), QStringLiteral("Bake.")}));
    s.Modified = true;
    RecipeForm->setSaveControls(true);
}

void TestFaultSave::save(const QString& path)
{
    seam_->clearShown();
    seam_->answerFile(path);
    part<QToolButton>(RecipeForm, "SaveBtn")->click();
}

void TestFaultSave::failedSaveLosesNothing_data()
{
    QTest::addColumn<QString>("how");    // "full" or "readonly"
    QTest::addColumn<int>("diskKiB");
    QTest::addColumn<int>("oldCount");
    QTest::addColumn<int>("newCount");
    // A record is 3463 bytes, a tmpfs page 4096.
    QTest::newRow("16 KiB disk mostly taken by the old file") << u"full"_s << 16 << 3 << 4;
    QTest::newRow("64 KiB disk, the new list one page too large") << u"full"_s << 64 << 2 << 17;
    QTest::newRow("1 MiB disk full within the first block") << u"full"_s << 1024 << 2 << 1000;
    QTest::newRow("4 MiB disk full in the fourth block") << u"full"_s << 4096 << 2 << 2000;
    QTest::newRow("read-only bind mount of the folder") << u"readonly"_s << 0 << 2 << 5;
}

void TestFaultSave::failedSaveLosesNothing()
{
    QFETCH(QString, how);
    QFETCH(int, diskKiB);
    QFETCH(int, oldCount);
    QFETCH(int, newCount);
    const QString folder = dir_->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/book.ckz");
    std::unique_ptr<FaultMount> mount;
    if (how == QLatin1String("full"))
        mount = FaultMount::tmpfs(folder, diskKiB);
    else if (::geteuid() == 0)
        QVERIFY(writeRecipes(path, {QStringLiteral("Old 1"), QStringLiteral("Old 2")}));
    if (mount && !mount->why().isEmpty())
        QSKIP(qPrintable(mount->why()));
    if (how == QLatin1String("full")) {
        QStringList names;
        for (int i = 0; i < oldCount; ++i)
            names << QStringLiteral("Old %1").arg(i);
        QVERIFY(writeRecipes(path, names));
    } else {
        mount = FaultMount::readOnlyBind(folder);
        if (!mount->why().isEmpty())
            QSKIP(qPrintable(mount->why()));
    }
    const QByteArray before = readBytes(path);
    QCOMPARE(before.size(), oldCount * static_cast<int>(kRecordSize));

    startWithRecipes(newCount);
    RecipeState& s = RecipeForm->state();
    save(path);
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Error writing output file.")});
    QCOMPARE(seam_->shown().constLast().kind, MsgKind::Error);
    QVERIFY(s.Modified);
    QVERIFY(part<QToolButton>(RecipeForm, "SaveBtn")->isEnabled());
    QCOMPARE(s.RecipeList.count(), newCount);
    QCOMPARE(readBytes(path), before);
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("book.ckz")});

    // With room to spare the same list saves whole.
    QVERIFY(how == QLatin1String("full") ? mount->grow(64 * 1024) : mount->makeWritable());
    save(path);
    QCOMPARE(seam_->messageTexts(), QStringList());
    QVERIFY(!s.Modified);
    QCOMPARE(readBytes(path), listBytes(s.RecipeList));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("book.ckz")});
}

void TestFaultSave::saveThroughLink_data()
{
    QTest::addColumn<QString>("target"); // what the link points to
    QTest::addColumn<bool>("saved");
    QTest::newRow("a file in another folder") << u"file"_s << true;
    QTest::newRow("a file that does not exist yet") << u"dangling"_s << true;
    QTest::newRow("a file on a full disk") << u"full"_s << false;
    QTest::newRow("a directory") << u"directory"_s << false;
}

void TestFaultSave::saveThroughLink()
{
    QFETCH(QString, target);
    QFETCH(bool, saved);
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("here"))));
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("there"))));
    const QString link = dir_->filePath(QStringLiteral("here/book.ckz"));
    QString real = dir_->filePath(QStringLiteral("there/real.ckz"));
    std::unique_ptr<FaultMount> mount;
    if (target == QLatin1String("full")) {
        mount = FaultMount::tmpfs(dir_->filePath(QStringLiteral("there")), 16);
        if (!mount->why().isEmpty())
            QSKIP(qPrintable(mount->why()));
    }
    if (target == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(real));
    else if (target != QLatin1String("dangling"))
        QVERIFY(writeRecipes(real, {QStringLiteral("Old 1"), QStringLiteral("Old 2"), QStringLiteral("Old 3")}));
    QVERIFY(QFile::link(real, link));
    const QByteArray before = readBytes(real);

    startWithRecipes(saved ? 4 : 30);
    RecipeState& s = RecipeForm->state();
    save(link);
    const QFileInfo after(link);
    QVERIFY(after.isSymLink());
    QCOMPARE(after.symLinkTarget(), real);
    if (saved) {
        QCOMPARE(seam_->messageTexts(), QStringList());
        QVERIFY(!s.Modified);
        QCOMPARE(readBytes(real), listBytes(s.RecipeList));
    } else {
        QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Error writing output file.")});
        QVERIFY(s.Modified);
        QCOMPARE(readBytes(real), before);
    }
    QCOMPARE(filesIn(dir_->filePath(QStringLiteral("here"))), QStringList{QStringLiteral("book.ckz")});
    QCOMPARE(filesIn(dir_->filePath(QStringLiteral("there"))), QStringList{QStringLiteral("real.ckz")});
}

void TestFaultSave::saveOntoWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("node"); // "fifo" or "device"
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a FIFO") << u"fifo"_s << false;
    QTest::newRow("a symbolic link to a FIFO") << u"fifo"_s << true;
    QTest::newRow("a character device") << u"device"_s << false;
}

// Save As onto a FIFO or a device shows the error of a file that cannot be
// written; the node stays what it was and the list stays unsaved.
void TestFaultSave::saveOntoWhatIsNotAFile()
{
    QFETCH(QString, node);
    QFETCH(bool, throughLink);
    const QString target = dir_->filePath(QStringLiteral("node"));
    const QByteArray name = QFile::encodeName(target);
    if (node == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        if (::geteuid() != 0)
            QSKIP("making a device node needs root");
        // The null device's numbers, in a node of this test's own.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device nodes here (a container without the right to make them)");
    }
    QString path = target;
    if (throughLink) {
        path = dir_->filePath(QStringLiteral("book.ckz"));
        QVERIFY(QFile::link(target, path));
    }
    startWithRecipes(3);
    RecipeState& s = RecipeForm->state();
    save(path);
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Error writing output file.")});
    QVERIFY(s.Modified);
    struct stat st { };
    QCOMPARE(::lstat(name.constData(), &st), 0);
    QVERIFY(node == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    QCOMPARE(filesIn(dir_->path()),
             throughLink ? (QStringList{QStringLiteral("book.ckz"), QStringLiteral("node")})
                         : QStringList{QStringLiteral("node")});
}

namespace {

constexpr char kFileSizeChild[] = "COOKORUM_FILE_SIZE_CHILD";

// In the child: the file-size limit, then 100 new recipes saved over `path`;
// prints what the user was shown and what stayed.
int runFileSizeChild(const QString& path)
{
    const rlimit rl{64 << 10, 64 << 10};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0)
        return 2;
    ScriptedSeam seam;
    if (!startProgram())
        return 3;
    RecipeState& s = RecipeForm->state();
    for (int i = 0; i < 100; ++i)
        s.RecipeList.append(
            makeRecipe(QStringLiteral("Recipe %1").arg(i), {QStringLiteral("salt")}, {QStringLiteral("Mix.")}));
    s.Modified = true;
    RecipeForm->setSaveControls(true);
    seam.answerFile(path);
    part<QToolButton>(RecipeForm, "SaveBtn")->click();
    for (const QString& text : seam.messageTexts())
        std::printf("box: %s\n", qPrintable(text));
    std::printf("modified: %d, recipes: %d\n", s.Modified ? 1 : 0, s.RecipeList.count());
    std::fflush(stdout);
    destroyWindows();
    return 0;
}

} // namespace

void TestFaultSave::saveOverFileSizeLimit()
{
    const QString path = dir_->filePath(QStringLiteral("book.ckz"));
    QVERIFY(writeRecipes(path, {QStringLiteral("Old 1"), QStringLiteral("Old 2")}));
    const QByteArray before = readBytes(path);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFileSizeChild), path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(out));
    QCOMPARE(
        out.trimmed().split(QLatin1Char('\n')),
        (QStringList{QStringLiteral("box: Error writing output file."), QStringLiteral("modified: 1, recipes: 100")}));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(filesIn(dir_->path()), QStringList{QStringLiteral("book.ckz")});
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString path = qEnvironmentVariable(kFileSizeChild);
    if (!path.isEmpty())
        return runFileSizeChild(path);
    TestFaultSave test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fault_save.moc"
