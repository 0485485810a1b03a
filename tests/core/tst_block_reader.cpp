// Loads in large blocks: what a file of any size gives, a file that changes
// size while it is read, reads that fail, come up short or find the file
// shrunk on whichever thread makes them, and records that stay each on their
// own after a load (a released one's place is taken again).
#include "data/parallel.h"
#include "data/recipe_file.h"
#include "data/safe_save.h"

#include "fail_on_warning.h"
#include "file_bytes.h"
#include "recipe_fixtures.h"
#include "one_processor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <cstring>
#include <set>
#include <string>

using namespace cko;
using namespace Qt::StringLiterals;

namespace {

// `count` records with names "r000000", ... (in name order unless
// `swapped` puts one pair the wrong way round) and a byte pattern that tells
// every record and position apart.
QByteArray recordBytes(int count, int swapped = -1)
{
    QByteArray bytes(static_cast<int>(kRecordSize) * count, '\0');
    for (int i = 0; i < count; ++i) {
        char* r = bytes.data() + static_cast<std::size_t>(i) * kRecordSize;
        for (std::size_t k = 0; k < kRecordSize; ++k)
            r[k] = static_cast<char>((i * 31 + static_cast<int>(k)) & 0xff);
        const int n = i == swapped ? i + 1 : (i == swapped + 1 && swapped >= 0 ? i - 1 : i);
        const std::string name = QStringLiteral("r%1").arg(n, 6, 10, QLatin1Char('0')).toStdString();
        r[0] = static_cast<char>(name.size());
        std::memcpy(r + 1, name.data(), name.size());
    }
    return bytes;
}

// One block holds this many records; the sizes around it matter.
const int kBlock = static_cast<int>(recordsPerBlock());

// The bytes of four blocks of records (some 64 MB), made once: most loads
// below read four runs.
const QByteArray& fourBlocks()
{
    static const QByteArray bytes = recordBytes(4 * kBlock);
    return bytes;
}

} // namespace

class TestBlockReader : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void fileSizes_data();
    void fileSizes();
    void sizeChangesDuringTheRead_data();
    void sizeChangesDuringTheRead();
    void readsThatFailOrComeShort_data();
    void readsThatFailOrComeShort();
    void releasedPlacesAreTakenAgain();
    void checkerSeesAReleasedRecord();
    void eachBlockIsMadeByItsReader();
    void loadsWholeOnAFewProcessors_data();
    void loadsWholeOnAFewProcessors();

private:
    QTemporaryDir dir_;
};

void TestBlockReader::fileSizes_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("swapped");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty file") << 0 << 0 << -1 << true;
    QTest::newRow("one record") << 1 << 0 << -1 << true;
    QTest::newRow("one block less one") << kBlock - 1 << 0 << -1 << true;
    QTest::newRow("exactly one block") << kBlock << 0 << -1 << true;
    QTest::newRow("one block and one") << kBlock + 1 << 0 << -1 << true;
    QTest::newRow("several blocks") << 3 * kBlock + 17 << 0 << -1 << true;
    QTest::newRow("out of order inside a block") << 3 * kBlock + 17 << 0 << 100 << true;
    QTest::newRow("out of order across two blocks") << 3 * kBlock + 17 << 0 << kBlock - 1 << true;
    QTest::newRow("a partial record behind one") << 1 << 100 << -1 << false;
    QTest::newRow("a partial record behind several blocks") << 2 * kBlock + 3 << 3462 << -1 << false;
    QTest::newRow("only a partial record") << 0 << 5 << -1 << false;
}

// Every whole record arrives byte for byte in file order, whatever the
// split into blocks; the list knows whether it is in name order. A size
// that is no whole number of records is refused before anything is read.
void TestBlockReader::fileSizes()
{
    QFETCH(int, records);
    QFETCH(int, extraBytes);
    QFETCH(int, swapped);
    QFETCH(bool, ok);
    const QByteArray whole = recordBytes(records, swapped);
    const QString path = dir_.filePath(QStringLiteral("sizes.ckz"));
    test::writeBytes(path, whole + QByteArray(extraBytes, 'x'));
    RecipeList list;
    const FileResult read = ReadRecipeFile(path, list);
    QCOMPARE(read.ok(), ok);
    if (!ok) {
        QCOMPARE(read.status, FileResult::Status::PartialRecord);
        QCOMPARE(list.count(), 0);
        return;
    }
    QCOMPARE(list.count(), records);
    QVERIFY(test::listBytes(list) == whole);
    QCOMPARE(list.knownSorted(), swapped < 0);
}

void TestBlockReader::sizeChangesDuringTheRead_data()
{
    QTest::addColumn<qint64>("newSize");
    QTest::newRow("cut to a tenth") << qint64(kRecordSize) * (kBlock * 4 / 10);
    QTest::newRow("cut to nothing") << qint64(0);
    QTest::newRow("grown by a record") << qint64(kRecordSize) * (kBlock * 4 + 1);
    QTest::newRow("grown by a byte") << qint64(kRecordSize) * kBlock * 4 + 1;
}

// The file is cut or grown at the first progress report, while other
// threads may still be reading it: the load fails, and nothing crashes.
void TestBlockReader::sizeChangesDuringTheRead()
{
    QFETCH(qint64, newSize);
    const QString path = dir_.filePath(QStringLiteral("changing.ckz"));
    test::writeBytes(path, fourBlocks());
    bool changed = false;
    RecipeList list;
    const FileResult read = ReadRecipeFile(path, list, [&](qint64, qint64) {
        if (!changed)
            changed = QFile::resize(path, newSize);
    });
    QVERIFY(changed);
    QCOMPARE(read.status, FileResult::Status::ReadFailed);
}

void TestBlockReader::readsThatFailOrComeShort_data()
{
    QTest::addColumn<QString>("what"); // "error", "short" or "shrink"
    QTest::addColumn<int>("at");       // the read it happens at (from 1), 0: every read
    QTest::addColumn<bool>("progress");
    // Four runs, read by as many threads as there are: the first read of
    // all, the middle ones, the last, and the probe behind the last record.
    for (const bool progress : {false, true}) {
        const char* how = progress ? ", progress shown" : "";
        for (int at = 1; at <= 5; ++at)
            QTest::addRow("error at read %d%s", at, how) << "error" << at << progress;
        QTest::addRow("every read short%s", how) << "short" << 0 << progress;
        QTest::addRow("read 3 short%s", how) << "short" << 3 << progress;
        for (int at = 1; at <= 4; ++at)
            QTest::addRow("file shrinks before read %d%s", at, how) << "shrink" << at << progress;
    }
}

// A read that fails or finds the file shrunk fails the load with the
// system's reason, keeps no partial run, and leaves no record block
// behind; a read that comes short is read on.
void TestBlockReader::readsThatFailOrComeShort()
{
    QFETCH(QString, what);
    QFETCH(int, at);
    QFETCH(bool, progress);
    const QString path = dir_.filePath(QStringLiteral("faults.ckz"));
    const QByteArray whole = fourBlocks();
    test::writeBytes(path, whole);
    const std::size_t blocks = recordBlocksInUse();
    std::atomic<int> reads{0};
    fileio::setFaultHook([&](fileio::Call c) {
        if (c != fileio::Call::ReadRecords)
            return 0;
        const int n = ++reads;
        if (at != 0 && n != at)
            return 0;
        if (what == QLatin1String("short"))
            return fileio::kShortRead;
        if (what == QLatin1String("shrink")) {
            QFile::resize(path, qint64(kRecordSize) * kBlock);
            return 0;
        }
        return EIO;
    });
    RecipeList list;
    const FileResult read = progress ? ReadRecipeFile(path, list, [](qint64, qint64) {}) : ReadRecipeFile(path, list);
    fileio::setFaultHook({});
    QVERIFY(reads.load() >= (at == 0 ? 5 : at));
    if (what == QLatin1String("short")) {
        QVERIFY(read.ok());
        QVERIFY(test::listBytes(list) == whole);
    } else {
        QCOMPARE(read.status, FileResult::Status::ReadFailed);
        if (what == QLatin1String("error"))
            QCOMPARE(read.detail, QString::fromLocal8Bit(std::strerror(EIO)));
        // What the list was given is whole runs from the start, for the
        // caller to drop.
        QVERIFY(whole.startsWith(test::listBytes(list)));
    }
    list.releaseAll();
    QCOMPARE(recordBlocksInUse(), blocks);
}

// A record released from a loaded list gives its place to the next new
// record, so a long run of Add, Replace and Delete needs no more room.
void TestBlockReader::releasedPlacesAreTakenAgain()
{
    const QString path = dir_.filePath(QStringLiteral("reuse.ckz"));
    test::writeBytes(path, recordBytes(2 * kBlock));
    RecipeList list;
    QVERIFY(ReadRecipeFile(path, list));
    std::set<const void*> places;
    for (const RecipeRecord* r : list.records())
        places.insert(r);
    for (int round = 0; round < 3000; ++round) {
        const int at = (round * 7919) % list.count();
        if (round % 3 == 0) {
            list.removeAt(at); // Delete, then Add
            RecordPtr r = newRecord();
            QVERIFY(places.count(r.get()));
            list.insertAt(at, std::move(r));
        } else {
            RecordPtr r = newRecord(); // Replace: the new one first
            const RecipeRecord* fresh = r.get();
            list.replaceAt(at, std::move(r));
            if (round > 3)
                QVERIFY2(places.count(fresh), "a Replace took new room");
            places.insert(fresh);
        }
    }
    QCOMPARE(list.count(), 2 * kBlock);
}

namespace {

constexpr char kReleasedChild[] = "COOKORUM_READ_RELEASED";
constexpr char kOneReaderChild[] = "COOKORUM_ONE_READER";
constexpr char kFewProcessorsChild[] = "COOKORUM_READ_ON_PROCESSORS";

// In the child, on one processor: the blocks there are at each read of a
// four-block load, one line a read.
int countBlocksAtEachRead(const QString& path)
{
    if (!test::stayOnOneProcessor())
        return 2;
    const std::size_t before = recordBlocksInUse();
    fileio::setFaultHook([&](fileio::Call c) {
        if (c == fileio::Call::ReadRecords)
            std::printf("%zu\n", recordBlocksInUse() - before);
        return 0;
    });
    RecipeList list;
    const bool ok = ReadRecipeFile(path, list).ok();
    fileio::setFaultHook({});
    return ok ? 0 : 3;
}

// In the child: a record of a loaded block released, then read.
int readReleased(const QString& path)
{
    RecipeList list;
    if (!ReadRecipeFile(path, list))
        return 2;
    const volatile char* first = reinterpret_cast<const char*>(list.at(10));
    list.removeAt(10);
    const char byte = first[100];
    (void)byte;
    return 0; // the read went unnoticed
}

// In the child: "<processors> <progress: 0 or 1> <path>", a four-block load
// on that many processors, with or without a progress to report; 0 when
// every record arrived whole, in file order.
int loadOnProcessors(const QString& what)
{
    const QStringList parts = what.split(QLatin1Char(' '));
    if (parts.size() < 3 || !test::stayOnProcessors(parts.at(0).toInt()))
        return 2;
    const QString path = parts.mid(2).join(QLatin1Char(' '));
    RecipeList list;
    const FileResult read = parts.at(1) == QLatin1String("1") ? ReadRecipeFile(path, list, [](qint64, qint64) {})
                                                              : ReadRecipeFile(path, list);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(read.reason()));
        return 3;
    }
    return test::listBytes(list) == fourBlocks() ? 0 : 4;
}

} // namespace

// Under AddressSanitizer a record's place in a block is poisoned when the
// record is released: reading it is reported.
void TestBlockReader::checkerSeesAReleasedRecord()
{
#if !defined(__SANITIZE_ADDRESS__)
    QSKIP("only AddressSanitizer reports the read (Valgrind: make test-valgrind)");
#endif
    const QString path = dir_.filePath(QStringLiteral("released.ckz"));
    test::writeBytes(path, recordBytes(2 * kBlock));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReleasedChild), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0, qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("use-after-poison")), qPrintable(err));
}

// A load's blocks are made one at a time by the reader that fills each
// (so that their pages are first touched there), not all before the first
// read: with one reader, the first read has one block to fill.
void TestBlockReader::eachBlockIsMadeByItsReader()
{
    const QString path = dir_.filePath(QStringLiteral("one reader.ckz"));
    test::writeBytes(path, fourBlocks());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOneReaderChild), path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    // Four runs and the probe behind the last record.
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"4"_s}));
}

void TestBlockReader::loadsWholeOnAFewProcessors_data()
{
    QTest::addColumn<int>("processors");
    QTest::addColumn<bool>("progress");
    // One worker (two processors) and a progress shown: the calling
    // thread reports and the one worker reads every run.
    for (const int processors : {1, 2, 3})
        for (const bool progress : {false, true})
            QTest::addRow("%d processor%s%s", processors, processors == 1 ? "" : "s",
                          progress ? ", progress shown" : "")
                << processors << progress;
}

// However few the processors, a load reads the whole file, whether the
// calling thread reads too or only reports the progress.
void TestBlockReader::loadsWholeOnAFewProcessors()
{
    QFETCH(int, processors);
    QFETCH(bool, progress);
    if (usableProcessors() < processors)
        QSKIP("this process may run on fewer processors");
    const QString path = dir_.filePath(QStringLiteral("few processors.ckz"));
    test::writeBytes(path, fourBlocks());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFewProcessorsChild),
               QStringLiteral("%1 %2 %3").arg(processors).arg(progress ? 1 : 0).arg(path));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    const QString fewProcessors = qEnvironmentVariable(kFewProcessorsChild);
    if (!fewProcessors.isEmpty())
        return loadOnProcessors(fewProcessors);
    const QString oneReader = qEnvironmentVariable(kOneReaderChild);
    if (!oneReader.isEmpty())
        return countBlocksAtEachRead(oneReader);
    const QString released = qEnvironmentVariable(kReleasedChild);
    if (!released.isEmpty())
        return readReleased(released);
    QCoreApplication app(argc, argv);
    TestBlockReader test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_block_reader.moc"
