// Settings writes that fail, through the real Customize commands: a full
// disk and a read-only file system. The command shows "Unable to write to
// %s." with the settings file's name and stops at that key; the file stays
// as it was (keys written before the failing one stay written), and once
// the disk has room the same command works. (A settings file marked
// read-only is in tst_edit_commands.)
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "fault_mount.h"
#include "scripted_seam.h"
#include "settings/settings_file.h"
#include "ui/sdimain.h"
#include "window_fixture.h"
#include "window_parts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;
using namespace cko::test;
using namespace Qt::StringLiterals;

namespace {

// A settings file of exactly `size` bytes: a comment line of padding, then
// `tail`.
QByteArray paddedTo(int size, const QByteArray& tail)
{
    return "; " + QByteArray(size - 3 - tail.size(), 'x') + '\n' + tail;
}

} // namespace

class TestFaultSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();

private:
    std::unique_ptr<ScriptedSeam> seam_;
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray oldConfigHome_;
};

void TestFaultSettings::init()
{
    cko::test::failOnAnyWarning();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("config"))));
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_->filePath(QStringLiteral("config"))));
    QCOMPARE(defaultSettingsPath(), dir_->filePath(QStringLiteral("config/Cookorum.ini")));
    seam_ = std::make_unique<ScriptedSeam>();
}

void TestFaultSettings::cleanup()
{
    const cko::test::SeamEnd ended = cko::test::endSeam(seam_);
    destroyWindows();
    cko::test::expectNoWindowsLeft();
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    dir_.reset();
    QCOMPARE(ended.unanswered, 0);
}

void TestFaultSettings::failedWriteKeepsTheFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("diskKiB");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // the file after the failed command
    const QByteArray small("; hand made\n[Course]\nCourse1=brunch\n");
    QTest::newRow("full disk") << u"full"_s << 4 << small << small;
    QTest::newRow("read-only file system") << u"readonly"_s << 64 << small << small;
    // Words 1 and 3 with 2 missing: the command writes Course2 (the file
    // grows to one whole page, which fits) and then Course3 (which would
    // take a second page, and the disk has none): Course2 stays written.
    const QByteArray gap("[Course]\nCourse1=a\nCourse3=c\n");
    QTest::newRow("full disk at the second key")
        << u"full"_s << 8 << paddedTo(4086, gap) << paddedTo(4096, gap + "Course2=c\n");
}

void TestFaultSettings::failedWriteKeepsTheFile()
{
    QFETCH(QString, how);
    QFETCH(int, diskKiB);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString folder = dir_->filePath(QStringLiteral("config"));
    const QString path = defaultSettingsPath();
    const std::unique_ptr<FaultMount> disk = FaultMount::tmpfs(folder, diskKiB);
    if (!disk->why().isEmpty())
        QSKIP(qPrintable(disk->why()));
    writeBytes(path, before);
    if (how == QLatin1String("readonly"))
        QVERIFY(disk->makeReadOnly());
    QVERIFY(startProgram());

    seam_->answerInput(QStringLiteral("tea"));
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList{QStringLiteral("Unable to write to %1.").arg(path)});
    QCOMPARE(seam_->shown().constLast().what, Shown::What::ErrorBox);
    QCOMPARE(seam_->shown().constLast().caption, QStringLiteral("The Cookorum"));
    QCOMPARE(readBytes(path), after);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Cookorum.ini")});
    QVERIFY(!RecipeForm->state().Modified);

    // With room again the same word goes in, behind the words already there.
    QVERIFY(how == QLatin1String("readonly") ? disk->makeWritable() : disk->grow(1024));
    seam_->clearShown();
    seam_->answerInput(QStringLiteral("tea"));
    part<QAction>(RecipeForm, "AddCourse")->trigger();
    QCOMPARE(seam_->messageTexts(), QStringList());
    const QStringList words = SettingsFile(path).keyNames(QStringLiteral("Course"));
    QCOMPARE(SettingsFile(path).readValue(QStringLiteral("Course"), QStringLiteral("Course%1").arg(words.size())),
             QStringLiteral("tea"));
}

QTEST_MAIN(TestFaultSettings)
#include "tst_fault_settings.moc"
