// The progress window of long opens and saves: it shows only once the work
// has run for a while, names the file, blocks every other window, and is
// gone when the work ends, whatever its outcome. A long load of the file
// named on the command line comes after the main window's first paint.
#include "data/recipe_file.h"
#include "fail_on_warning.h"
#include "scripted_seam.h"
#include "ui/About.h"
#include "ui/progress.h"
#include "ui/sdimain.h"
#include "window_checks.h"
#include "window_parts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>

using cko::test::ownedDialog;
using cko::test::part;

using namespace cko;

// A slow disk: while g_slowReadMs is set, every positioned read of the
// program's file routines (linked into this test) gives at most 1 MB and
// first waits that long, so that a load goes on at a steady pace.
namespace {
std::atomic<int> g_slowReadMs{0};

ssize_t slowRead(const char* name, int fd, void* buf, size_t count, off_t offset)
{
    using Read = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, name));
    if (const int ms = g_slowReadMs.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        count = std::min<size_t>(count, size_t(1) << 20);
    }
    return real(fd, buf, count, offset);
}
} // namespace

extern "C" ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    return slowRead("pread", fd, buf, count, offset);
}
extern "C" ssize_t pread64(int fd, void* buf, size_t count, off_t offset)
{
    return slowRead("pread64", fd, buf, count, offset);
}

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void initTestCase();
    void cleanup()
    {
        ProgressScope::setDelayMs(ProgressScope::kDelayMs);
        cko::test::expectNoWindowsLeft();
    }
    void quickWorkShowsNothing();
    void longWorkShowsTheFileAndABar_data();
    void longWorkShowsTheFileAndABar();
    void longStartUpLoadComesAfterTheFirstPaint();

private:
    QTemporaryDir dir_;
    QString big_;
};

void TestProgress::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Large enough for several progress reports.
    big_ = dir_.filePath(QStringLiteral("big recipes.ckz"));
    QFile f(big_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(QByteArray(static_cast<int>(kRecordSize) * 10000, '\0')) == qint64(kRecordSize) * 10000);
}

void TestProgress::quickWorkShowsNothing()
{
    // Work that ends within the delay, however busy the machine: a delay of
    // a minute, far past what the load takes.
    ProgressScope::setDelayMs(60000);
    QMainWindow main;
    main.show();
    RecipeList list;
    bool sawWindow = true;
    const bool ok = ProgressScope(&main, big_).run([&](const FileProgress& progress) {
        const bool read = ReadRecipeFile(big_, list, progress).ok();
        sawWindow = ProgressScope::current() != nullptr;
        return read;
    });
    QVERIFY(ok);
    QCOMPARE(list.count(), 10000);
    QVERIFY(!sawWindow);
}

void TestProgress::longWorkShowsTheFileAndABar_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("work that succeeds") << true;
    QTest::newRow("work that fails") << false;
}

void TestProgress::longWorkShowsTheFileAndABar()
{
    QFETCH(bool, succeeds);
    QMainWindow main;
    main.show();
    RecipeList list;
    QString label;
    int value = -1;
    bool modal = false, blocksMain = false;
    ProgressScope::setDelayMs(20);
    const bool ok = ProgressScope(&main, big_).run([&](const FileProgress& progress) {
        // Past the delay before the reading starts, so its reports show the window.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() <= ProgressScope::delayMs() + 10) {
        }
        const bool read = ReadRecipeFile(big_, list, progress).ok();
        if (QWidget* w = ProgressScope::current()) {
            label = w->findChild<QLabel*>()->text();
            value = w->findChild<QProgressBar*>()->value();
            modal = w->isVisible() && w->windowModality() == Qt::ApplicationModal;
            blocksMain = QApplication::activeModalWidget() == w;
        }
        return read && succeeds;
    });
    QCOMPARE(ok, succeeds);
    QCOMPARE(list.count(), 10000);
    QCOMPARE(label, QStringLiteral("big recipes.ckz"));
    QVERIFY(value > 0);
    QVERIFY(modal);
    QVERIFY(blocksMain);
    QCOMPARE(ProgressScope::current(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The program's own start: the main window alone, shown with a file on the
// command line that loads slowly. It is painted before the load starts, the
// other windows exist before the load, and it stays on screen beside the
// progress window until the load ends with every recipe.
void TestProgress::longStartUpLoadComesAfterTheFirstPaint()
{
    auto seam = std::make_unique<test::ScriptedSeam>();
    createMainWindow();
    QVERIFY(!ownedDialog<TAboutBox>());
    bool paintedBeforeLoad = false;
    struct PaintWatch final : QObject {
        bool* painted;
        explicit PaintWatch(bool* p) : painted(p) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && !RecipeForm->started())
                *painted = true;
            return false;
        }
    } watch(&paintedBeforeLoad);
    RecipeForm->installEventFilter(&watch);

    // Looks at the screen while the progress window shows (the load turns
    // the event loop only then).
    bool bothOnScreen = false, laterWindowsMade = false, loading = false;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, [&] {
        QWidget* progress = ProgressScope::current();
        if (!progress || bothOnScreen)
            return;
        loading = RecipeForm->state().RecipeList.empty();
        laterWindowsMade = ownedDialog<TAboutBox>() != nullptr;
        bothOnScreen = progress->isVisible() && QApplication::activeModalWidget() == progress
                       && RecipeForm->isVisible() && RecipeForm->windowHandle()->isExposed();
    });
    look.start();

    // A load of about a second: the window shows after a short delay and
    // stays while the slow disk reads.
    ProgressScope::setDelayMs(50);
    g_slowReadMs = 30;
    RecipeForm->setCommandLine(big_);
    RecipeForm->show();
    const bool ended = QTest::qWaitFor([] { return RecipeForm->started() && !ProgressScope::current(); }, 20000);
    g_slowReadMs = 0;
    look.stop();
    RecipeForm->removeEventFilter(&watch);
    const int loaded = RecipeForm->started() ? RecipeForm->state().RecipeList.count() : -1;
    const test::SeamEnd seamEnd = test::endSeam(seam);
    destroyWindows();

    QVERIFY(ended);
    QVERIFY(paintedBeforeLoad);
    QVERIFY(bothOnScreen);
    QVERIFY(loading);
    QVERIFY(laterWindowsMade);
    QCOMPARE(loaded, 10000);
    QCOMPARE(seamEnd.unanswered, 0);
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
