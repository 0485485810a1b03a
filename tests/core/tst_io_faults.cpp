// Every system call of a save and of a settings write made to fail in turn
// (the safe save's fault hook): each failure is reported, the old file
// stays byte for byte as it was, and nothing is left beside it. Only a
// failure of the folder's sync, after the rename, finds the new content
// in place, whole, and is still reported.
#include "fail_on_warning.h"
#include "file_bytes.h"
#include "data/safe_save.h"
#include "settings/choice_lists.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace cko;
using fileio::Call;

namespace {

using cko::test::filesIn;
using cko::test::readBytes;
using cko::test::writeBytes;

// Records the calls made, and fails the `failAt`-th (from 1) with `error`,
// or every call from it on when `persistent`.
struct Injector {
    // The calls in the order made, including the one that was made to fail. A clean run's list
    // serves as the table of calls to fail one by one.
    std::vector<Call> calls;
    // 0 lets all calls through, which is how a clean run is recorded.
    std::size_t failAt = 0;
    int error = EIO;
    bool persistent = false;
    Injector()
    {
        // The hook keeps a pointer to this object, so an Injector must stay where it was made, and
        // a second one would take over the hook of the first.
        fileio::setFaultHook([this](Call c) {
            calls.push_back(c);
            // The current call is already in the list, so its size is the number of this call
            // counted from 1. With failAt = 3 the third call is hit.
            const bool hit = failAt && (persistent ? calls.size() >= failAt : calls.size() == failAt);
            // 0 lets the real call go ahead; any other value is the errno it fails with.
            return hit ? error : 0;
        });
    }
    // Without this, later file calls would reach a destroyed object through the hook.
    ~Injector() { fileio::setFaultHook({}); }
};

// Names the failing call in test messages. There is no default branch, so compilers that check
// switches over enums can point out a call added without a name here.
const char* callName(Call c)
{
    switch (c) {
    case Call::OpenFolder: return "open folder";
    case Call::CreateTemporary: return "create";
    case Call::SetMode: return "set mode";
    case Call::Write: return "write";
    case Call::Sync: return "sync";
    case Call::Link: return "link";
    case Call::Close: return "close";
    case Call::Rename: return "rename";
    case Call::SyncFolder: return "sync folder";
    case Call::OpenRead: return "open";
    case Call::StatRead: return "stat";
    case Call::Read: return "read";
    case Call::ReadRecords: return "read records";
    }
    return "?";
}

} // namespace

class TestIoFaults : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void saveFailsAtEveryCall_data();
    void saveFailsAtEveryCall();
    void namedTemporaryWhenUnnamedIsRefused();
    void namedTemporaryWithoutProc();
    void settingsWriteFailsAtEveryCall_data();
    void settingsWriteFailsAtEveryCall();
    void addedWordFailsOnABrokenDisk();
};

void TestIoFaults::saveFailsAtEveryCall_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file before
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("error");
    // 3 << 20 is 3,145,728 bytes, so that the save also has a large content to write.
    QTest::newRow("over a file, I/O error") << QByteArray("old content\n") << QByteArray(3 << 20, 'n') << EIO;
    QTest::newRow("over a file, disk full") << QByteArray(5000, 'o') << QByteArray("new") << ENOSPC;
    QTest::newRow("a new file") << QByteArray() << QByteArray("brand new") << EIO;
    QTest::newRow("over a file, empty content") << QByteArray("old") << QByteArray() << EACCES;
}

void TestIoFaults::saveFailsAtEveryCall()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.ckz"));
    // Puts the folder back to its starting state before each run. This is needed because a failed
    // folder sync leaves the new content in place.
    auto reset = [&] {
        QFile::remove(path);
        if (!before.isEmpty())
            writeBytes(path, before);
    };
    // Stands for what readBytes gives when there is no file, so "still no file" and "still the old
    // bytes" are checked by one comparison.
    const QByteArray old = before.isEmpty() ? QByteArray("<missing>") : before;

    std::vector<Call> sequence;
    {
        reset();
        // A run without faults records which calls a save makes. The braces end its life, and with
        // it the hook, before the file is checked.
        Injector clean;
        QVERIFY(safeSaveBytes(path, after.constData(), static_cast<std::size_t>(after.size())).ok);
        sequence = clean.calls;
    }
    QCOMPARE(readBytes(path), after);
    QVERIFY(sequence.size() >= 6);
    QCOMPARE(sequence.back(), Call::SyncFolder);
    QVERIFY(std::find(sequence.begin(), sequence.end(), Call::Rename) != sequence.end());

    // Up to call k the run repeats the clean one, so sequence[k - 1] names the call that fails.
    for (std::size_t k = 1; k <= sequence.size(); ++k) {
        reset();
        Injector inject;
        inject.failAt = k;
        inject.error = error;
        const SaveResult r = safeSaveBytes(path, after.constData(), static_cast<std::size_t>(after.size()));
        const QByteArray where = QByteArray("at call ") + QByteArray::number(qulonglong(k)) + " ("
            + callName(sequence[k - 1]) + ")";
        QVERIFY2(!r.ok, where.constData());
        // The message must be the system's text for the very error injected, which shows that
        // clean-up after the failure has not replaced it.
        QVERIFY2(r.error == QString::fromLocal8Bit(std::strerror(error)),
                 qPrintable(r.error + QStringLiteral(" ") + QString::fromUtf8(where)));
        // The folder's sync comes after the rename, so there the new content is already visible
        // although the save reports failure.
        const bool renamed = sequence[k - 1] == Call::SyncFolder;
        QVERIFY2(readBytes(path) == (renamed ? after : old), where.constData());
        // An empty list is right only where no file existed and the rename was not reached. In all
        // other cases the saved file must stand alone, without a temporary beside it.
        QVERIFY2(filesIn(dir.path())
                     == (old == "<missing>" && !renamed ? QStringList() : QStringList{QStringLiteral("book.ckz")}),
                 qPrintable(filesIn(dir.path()).join(u',') + QStringLiteral(" ") + QString::fromUtf8(where)));
    }
}

// A file system without unnamed files: the new content gets a name of its
// own, created exclusively, and still never stays behind.
void TestIoFaults::namedTemporaryWhenUnnamedIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.ckz"));
    writeBytes(path, "old");
    // The group's read right is set so that the last check can show the mode carried over to the
    // new file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    for (Call failing : {Call::Write, Call::Sync, Call::Rename, Call::Close}) {
        std::size_t seen = 0;
        fileio::setFaultHook([&](Call c) {
            // The counter moves only on CreateTemporary, since the test before it cuts the rest
            // short. The first attempt, the unnamed one, is refused, and the second goes through.
            if (c == Call::CreateTemporary && ++seen == 1)
                return EOPNOTSUPP;
            return c == failing ? EIO : 0;
        });
        QVERIFY(!safeSaveBytes(path, "new", 3).ok);
        // The hook refers to variables of this round, so it must be gone before they are.
        fileio::setFaultHook({});
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("book.ckz")});
    }
    // The same refusal with no other fault: the save must now succeed by way of the named
    // temporary.
    std::size_t seen = 0;
    fileio::setFaultHook([&](Call c) { return c == Call::CreateTemporary && ++seen == 1 ? EOPNOTSUPP : 0; });
    QVERIFY(safeSaveBytes(path, "new", 3).ok);
    fileio::setFaultHook({});
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("book.ckz")});
    // On Unix, Qt also reports the rights of the current user, which depend on who runs the test.
    // They are masked out, leaving read and write for the owner and read for the group.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Without /proc (some containers) the unnamed file cannot be given a name
// through /proc/self/fd: the content goes into a named temporary instead,
// and the save succeeds.
void TestIoFaults::namedTemporaryWithoutProc()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.ckz"));
    writeBytes(path, "old");
    std::vector<Call> calls;
    fileio::setFaultHook([&](Call c) {
        calls.push_back(c);
        return c == Call::Link ? ENOENT : 0;
    });
    const QByteArray content(3 << 20, 'n');
    const SaveResult saved = safeSaveBytes(path, content.constData(), static_cast<std::size_t>(content.size()));
    fileio::setFaultHook({});
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(readBytes(path), content);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("book.ckz")});
    // Two files were created, the unnamed one and the named one after it, which proves that the
    // save took the other way and did not pass by chance.
    QCOMPARE(std::count(calls.begin(), calls.end(), Call::CreateTemporary), 2);
}

// The rows differ in what the write has to fit the new word into: a section with a word, a file
// with CR LF line ends and no such section, and no file at all.
void TestIoFaults::settingsWriteFailsAtEveryCall_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("a word behind others") << QByteArray("; mine\n[Cuisine]\nCuisine1=thai\n[Temp]\nTemp1=hot\n");
    QTest::newRow("a file without the section") << QByteArray("[Temp]\r\nTemp1=hot\r\n");
    QTest::newRow("no file") << QByteArray();
}

// The write reads the file, then saves it: every call of both can fail.
void TestIoFaults::settingsWriteFailsAtEveryCall()
{
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    // Made once, before the file exists, and used across all the resets below, so it has to read
    // the file afresh each time.
    const SettingsFile file(path);
    auto reset = [&] {
        QFile::remove(path);
        if (!before.isEmpty())
            writeBytes(path, before);
    };
    const QByteArray old = before.isEmpty() ? QByteArray("<missing>") : before;

    std::vector<Call> sequence;
    QByteArray after;
    {
        reset();
        // Counted before the Injector is made, so that these reads do not enter the recorded
        // sequence. The new key takes the next number: one word gives Cuisine2, none gives
        // Cuisine1.
        const int count = static_cast<int>(loadChoiceWords(file, QStringLiteral("Cuisine")).size());
        Injector clean;
        QVERIFY(file.writeValues(QStringLiteral("Cuisine"),
                                 {{QStringLiteral("Cuisine") + QString::number(count + 1), QStringLiteral("greek")}}));
        sequence = clean.calls;
        // The expected content is taken from the clean run rather than written out. It is needed
        // for the one failure that comes after the rename.
        after = readBytes(path);
    }
    // The write starts by reading the file, so the loop below fails the reading calls as well as
    // the saving ones.
    QCOMPARE(sequence.front(), Call::OpenRead);
    QCOMPARE(loadChoiceWords(file, QStringLiteral("Cuisine")).constLast(), QStringLiteral("greek"));

    for (std::size_t k = 1; k <= sequence.size(); ++k) {
        reset();
        const int count = static_cast<int>(loadChoiceWords(file, QStringLiteral("Cuisine")).size());
        Injector inject;
        inject.failAt = k;
        QString error;
        const bool ok = file.writeValues(
            QStringLiteral("Cuisine"),
            {{QStringLiteral("Cuisine") + QString::number(count + 1), QStringLiteral("greek")}}, &error);
        const QByteArray where = QByteArray("at call ") + QByteArray::number(qulonglong(k)) + " ("
            + callName(sequence[k - 1]) + ")";
        QVERIFY2(!ok, where.constData());
        QVERIFY2(!error.isEmpty(), where.constData());
        // As with the plain save, just this one call fails with the new content already in place.
        const bool renamed = sequence[k - 1] == Call::SyncFolder;
        QVERIFY2(readBytes(path) == (renamed ? after : old), where.constData());
        QVERIFY2(filesIn(dir.path())
                     == (old == "<missing>" && !renamed ? QStringList() : QStringList{QStringLiteral("Cookorum.ini")}),
                 qPrintable(filesIn(dir.path()).join(u',') + QStringLiteral(" ") + QString::fromUtf8(where)));
    }
}

// A disk that fails every call from some point on: adding a word reports it
// and the file is as it was.
void TestIoFaults::addedWordFailsOnABrokenDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cookorum.ini"));
    // Number 2 is missing, so the word is added to a list with a gap.
    const QByteArray before("[Course]\nCourse1=a\nCourse3=c\n");
    const SettingsFile file(path);
    // Failing the open and the read matters as much as failing the save: a read error taken for an
    // empty file would lead to a save that drops the existing words.
    for (Call failing : {Call::CreateTemporary, Call::Write, Call::Sync, Call::Rename, Call::OpenRead, Call::Read}) {
        writeBytes(path, before);
        // All calls of the chosen kind fail here, not just one, so trying again cannot help.
        fileio::setFaultHook([&](Call c) { return c == failing ? EIO : 0; });
        QString error;
        QVERIFY(!addChoiceWord(file, QStringLiteral("Course"), QStringLiteral("tea"), &error));
        // Taken away before the checks, so that they read the file undisturbed.
        fileio::setFaultHook({});
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EIO)));
        QCOMPARE(readBytes(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Cookorum.ini")});
    }
}

QTEST_GUILESS_MAIN(TestIoFaults)
#include "tst_io_faults.moc"
