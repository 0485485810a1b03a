// A save killed with SIGKILL at any moment leaves the whole old file or the
// whole new one, never a mix or a part. The save runs in a helper program
// (tests/fault) through the program's own WriteRecipeFile; the helper stops
// itself before and halfway through each write, sync, link and rename of
// the save, and the test also kills it from outside at times spread over
// the save.
#include "fail_on_warning.h"
#include "fault_records.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace cko::test;

namespace {

const QString kHelper = QStringLiteral(COOKORUM_BINARY_DIR "/tests/fault/fault_save_helper");

struct Run {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
};

Run runHelper(const QString& file, int count, char tag, long stop = 0)
{
    QProcess p;
    QStringList args{file, QString::number(count), QString(QLatin1Char(tag))};
    if (stop > 0)
        args << QString::number(stop);
    p.start(kHelper, args);
    Run r;
    r.finished = p.waitForFinished(60000);
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace

class TestFaultKill : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); QVERIFY(dir_.emplace().isValid()); }
    void cleanup() { dir_.reset(); }

    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void killedFromOutside();

private:
    std::optional<QTemporaryDir> dir_;
};

void TestFaultKill::killedAtEveryStep_data()
{
    QTest::addColumn<int>("oldCount"); // -1: no file before the save
    QTest::addColumn<int>("newCount");
    QTest::newRow("a large list over a small file") << 3 << 2000;
    QTest::newRow("a small list over a large file") << 2000 << 3;
    QTest::newRow("the first save, no file before") << -1 << 600;
    QTest::newRow("an empty list over a file") << 5 << 0;
}

void TestFaultKill::killedAtEveryStep()
{
    QFETCH(int, oldCount);
    QFETCH(int, newCount);
    const QString path = dir_->filePath(QStringLiteral("book.ckz"));
    const QByteArray before = oldCount < 0 ? QByteArray("<missing>") : faultListBytes(oldCount, 'A');
    const QByteArray after = faultListBytes(newCount, 'B');
    auto reset = [&] {
        for (const QString& name : QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(dir_->filePath(name));
        if (oldCount >= 0)
            writeBytes(path, before);
    };

    // A whole save first, to learn how many steps it takes.
    reset();
    const Run whole = runHelper(path, newCount, 'B');
    QVERIFY(whole.finished && !whole.crashed);
    QCOMPARE(whole.exitCode, 0);
    QCOMPARE(readBytes(path), after);
    const long steps = whole.out.trimmed().toLong();
    QVERIFY2(steps >= 2, "the save's writes and rename were not seen");

    for (long stop = 1; stop <= 2 * steps; ++stop) {
        reset();
        const Run r = runHelper(path, newCount, 'B', stop);
        QVERIFY(r.finished);
        QVERIFY2(r.crashed, qPrintable(QStringLiteral("not killed at moment %1").arg(stop)));
        // The old file stands until the rename, the step before last, is
        // made; the last step, the folder's sync, finds the new one whole.
        const bool renamed = stop > 2 * (steps - 1);
        QVERIFY2(readBytes(path) == (renamed ? after : before),
                 qPrintable(QStringLiteral("moment %1 of %2").arg(stop).arg(2 * steps)));
        // Nothing half-written is left beside it either. The new content
        // gets a name of its own (book.ckz.XXXXXX) only once it is whole and
        // synced, just before the rename; a kill in between leaves that
        // whole copy behind.
        QStringList left = QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeOne(QStringLiteral("book.ckz"));
        QVERIFY2(left.size() <= 1, qPrintable(left.join(u',')));
        for (const QString& other : left) {
            QVERIFY2(other.size() == 15 && other.startsWith(QLatin1String("book.ckz.")), qPrintable(other));
            QCOMPARE(readBytes(dir_->filePath(other)), after);
        }
    }
}

void TestFaultKill::killedFromOutside()
{
    const QString path = dir_->filePath(QStringLiteral("book.ckz"));
    const QByteArray before = faultListBytes(7, 'A');
    const QByteArray after = faultListBytes(3000, 'B');
    int sawOld = 0, sawNew = 0;
    for (int i = 0; i < 24; ++i) {
        writeBytes(path, before);
        QProcess p;
        p.start(kHelper, {path, QStringLiteral("3000"), QStringLiteral("B")});
        QVERIFY(p.waitForStarted());
        QThread::usleep(static_cast<unsigned long>(i) * 4000);
        p.kill();
        QVERIFY(p.waitForFinished(60000));
        const QByteArray now = readBytes(path);
        QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("kill %1 left %2 bytes").arg(i).arg(now.size())));
        (now == before ? sawOld : sawNew)++;
    }
    qInfo("old file kept %d times, new file whole %d times", sawOld, sawNew);
}

QTEST_GUILESS_MAIN(TestFaultKill)
#include "tst_fault_kill.moc"
