// The progress window of long opens and saves: it shows only once the work
// has run for a while, names the file, blocks every other window, and is
// gone when the work ends, whatever its outcome.
#include "data/recipe_file.h"
#include "ui/progress.h"
#include "window_checks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace cko;

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { cko::test::expectNoWindowsLeft(); }
    void quickWorkShowsNothing();
    void longWorkShowsTheFileAndABar_data();
    void longWorkShowsTheFileAndABar();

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
    const bool ok = ProgressScope(&main, big_).run([&](const FileProgress& progress) {
        // Past the delay before the reading starts, so its reports show the window.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() <= ProgressScope::kDelayMs + 50) {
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

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
