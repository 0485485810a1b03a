// cookorum-convert under the limits a user or a container may set: a
// file-size limit, few descriptors, no new threads. Each run either works
// or says why it wrote nothing, and the output file is whole: old or new.
// Two merges into one file at once both arrive.
#include "fail_on_warning.h"
#include "file_bytes.h"

#include "data/parallel.h"
#include "data/recipe_file.h"
#include "data/recipe_record.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace cko;

namespace {

struct Run {
    bool ended = false;
    int status = -1; // -1 when it did not end normally
    QString err;
};

// The converter with `resource` limited to `limit` (soft and hard).
Run convertUnder(int resource, rlim_t limit, const QStringList& args)
{
    QProcess p;
    p.setChildProcessModifier([resource, limit] {
        const rlimit rl{limit, limit};
        ::setrlimit(static_cast<__rlimit_resource_t>(resource), &rl);
    });
    p.start(QStringLiteral(COOKORUM_CONVERT), args);
    Run r;
    if (!p.waitForStarted())
        return r;
    r.ended = p.waitForFinished(60000);
    if (!r.ended) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A CSV file of `count` one-line recipes: enough for the converter to fit
// them on several threads.
QByteArray csvOf(int count, const QByteArray& prefix = "Recipe ")
{
    QByteArray csv = "Name,Ingredients\r\n";
    for (int i = 0; i < count; ++i)
        csv += prefix + QByteArray::number(i) + ",salt\r\n";
    return csv;
}

// The descriptors the sanitizers' runtime takes for itself: it checks the
// dynamic type of an object by probing its memory through a pipe, two
// descriptors on each thread at once (every worker does so as it ends).
// Ten must be left to the converter, whatever the build.
int sanitizerDescriptors()
{
#if defined(__SANITIZE_ADDRESS__)
    return 2 * (usableProcessors() + 1);
#else
    return 0;
#endif
}

} // namespace

class tst_limits : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnAnyWarning(); }
    void convertsOrSaysWhy_data();
    void convertsOrSaysWhy();
    void twoMergesBothArrive();

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void tst_limits::convertsOrSaysWhy_data()
{
    QTest::addColumn<int>("resource");
    QTest::addColumn<qulonglong>("limit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    // 3,000 records are some 10 MB: far past a 64 KiB file.
    QTest::newRow("file-size limit") << int(RLIMIT_FSIZE) << qulonglong(64 << 10) << 2
                                     << "cannot be written (File too large); the file is left as it was";
    QTest::newRow("ten descriptors") << int(RLIMIT_NOFILE) << qulonglong(10 + sanitizerDescriptors()) << 0
                                     << "3000 written";
    QTest::newRow("no new process") << int(RLIMIT_NPROC) << qulonglong(1) << 0 << "3000 written";
}

void tst_limits::convertsOrSaysWhy()
{
    QFETCH(int, resource);
    QFETCH(qulonglong, limit);
    QFETCH(int, status);
    QFETCH(QString, says);
    if (resource == RLIMIT_NPROC && ::geteuid() == 0)
        QSKIP("the limit on processes does not hold for root");
    QVERIFY(dir_.isValid());
    test::writeBytes(path(QStringLiteral("in.csv")), csvOf(3000));
    const QByteArray old(kRecordSize, '\0');
    test::writeBytes(path(QStringLiteral("book.ckz")), old);
    const Run r =
        convertUnder(resource, static_cast<rlim_t>(limit),
                     {path(QStringLiteral("in.csv")), QStringLiteral("-o"), path(QStringLiteral("book.ckz"))});
    QVERIFY2(r.ended, "the converter did not end");
    QVERIFY2(r.status == status, qPrintable(QStringLiteral("%1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    const qint64 size = QFileInfo(path(QStringLiteral("book.ckz"))).size();
    if (status == 0)
        QCOMPARE(size, 3000 * qint64(kRecordSize));
    else
        QCOMPARE(test::readBytes(path(QStringLiteral("book.ckz"))), old);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("book.ckz"), QStringLiteral("in.csv")}));
}

// Two merges into one recipe file started together: each waits for the
// other's write, so the file ends with both sets of new recipes.
void tst_limits::twoMergesBothArrive()
{
    QVERIFY(dir_.isValid());
    test::writeBytes(path(QStringLiteral("a.csv")), csvOf(50, "Apple "));
    test::writeBytes(path(QStringLiteral("b.csv")), csvOf(50, "Berry "));
    for (int round = 0; round < 3; ++round) {
        // 5,000 recipes there already: each merge reads and writes 17 MB.
        test::writeBytes(path(QStringLiteral("book.ckz")), QByteArray(kRecordSize * 5000, '\0'));
        QProcess a, b;
        a.start(QStringLiteral(COOKORUM_CONVERT),
                {QStringLiteral("--merge"), path(QStringLiteral("a.csv")), QStringLiteral("-o"),
                 path(QStringLiteral("book.ckz"))});
        b.start(QStringLiteral(COOKORUM_CONVERT),
                {QStringLiteral("--merge"), path(QStringLiteral("b.csv")), QStringLiteral("-o"),
                 path(QStringLiteral("book.ckz"))});
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        RecipeList list;
        QVERIFY(ReadRecipeFile(path(QStringLiteral("book.ckz")), list));
        QCOMPARE(list.count(), 5100);
    }
}

QTEST_GUILESS_MAIN(tst_limits)
#include "tst_limits.moc"
