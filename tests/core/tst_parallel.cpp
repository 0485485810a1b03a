// The walks split over the processors: every part runs exactly once, an
// exception thrown on a worker thread comes out on the calling thread only
// after every part has ended, and a walk ends however few threads the
// system lets the program make (a child process of this test under a
// resource limit).
#include "data/parallel.h"
#include "fail_on_warning.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace cko;

namespace {

constexpr char kChildLimit[] = "COOKORUM_PARALLEL_CHILD";

// The address space in use now, from /proc/self/status; 0 when unknown.
rlim_t addressSpaceInUse()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    rlim_t kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmSize:", 7) == 0)
            kb = static_cast<rlim_t>(std::strtoull(line + 7, nullptr, 10));
    std::fclose(status);
    return kb << 10;
}

// In the child: the limit named by `limit`, then the walks, each part of
// which must run exactly once. Prints the worker count; 0 when all went
// well.
int runChild(const QByteArray& limit)
{
    rlimit rl{};
    if (limit.startsWith("address space")) {
        // Room for a few more pages, not for the stacks of many threads.
        const rlim_t room = rlim_t(limit.mid(14).toULongLong()) << 20;
        const rlim_t inUse = addressSpaceInUse();
        if (inUse == 0)
            return 2;
        rl.rlim_cur = rl.rlim_max = inUse + room;
        if (::setrlimit(RLIMIT_AS, &rl) != 0)
            return 2;
    } else if (limit == "processes") {
        rl.rlim_cur = rl.rlim_max = 1;
        if (::setrlimit(RLIMIT_NPROC, &rl) != 0)
            return 2;
    } else {
        return 2;
    }
    constexpr std::size_t kItems = 1000;
    std::vector<std::atomic<int>> seen(kItems);
    runParts(kItems, 16, [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            ++seen[i];
    });
    for (const auto& s : seen)
        if (s.load() != 1)
            return 3;
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    runTogether(
        16,
        [&] {
            while (next.fetch_add(1) < kItems)
                ++done;
        },
        {}, 0);
    if (done.load() != static_cast<int>(kItems))
        return 4;
    std::printf("workers: %d\n", workerThreads());
    return 0;
}

} // namespace

class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void partsCoverTheItemsOnce_data();
    void partsCoverTheItemsOnce();
    void workerFailureReachesTheCaller_data();
    void workerFailureReachesTheCaller();
    void walksEndWithTheThreadsThereAre_data();
    void walksEndWithTheThreadsThereAre();
};

void TestParallel::partsCoverTheItemsOnce_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("parts");
    QTest::newRow("no items") << 0 << 4;
    QTest::newRow("one part") << 10 << 1;
    QTest::newRow("fewer items than parts") << 3 << 8;
    QTest::newRow("uneven split") << 1001 << 7;
}

void TestParallel::partsCoverTheItemsOnce()
{
    QFETCH(int, items);
    QFETCH(int, parts);
    // Atomics can be neither copied nor moved, so the vector gets its full size here and must not
    // grow later.
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(items));
    std::atomic<std::size_t> lastEnd{0};
    runParts(static_cast<std::size_t>(items), parts, [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            ++seen[i];
        if (end == static_cast<std::size_t>(items))
            lastEnd = end;
    });
    for (int i = 0; i < items; ++i)
        QCOMPARE(seen[static_cast<std::size_t>(i)].load(), 1);
    QCOMPARE(lastEnd.load(), static_cast<std::size_t>(items));
}

void TestParallel::workerFailureReachesTheCaller_data()
{
    QTest::addColumn<bool>("together");
    QTest::newRow("parts of a walk") << false;
    QTest::newRow("tasks run together") << true;
}

void TestParallel::workerFailureReachesTheCaller()
{
    QFETCH(bool, together);
    if (workerThreads() == 0)
        QSKIP("one processor: no worker to fail");
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> running{0}, ended{0}, started{0};
    std::atomic<bool> workerBegun{false};
    auto work = [&] {
        ++started;
        ++running;
        const bool onWorker = std::this_thread::get_id() != caller;
        if (onWorker) {
            workerBegun = true;
            workerBegun.notify_all();
        } else {
            // The caller's own call lasts until a worker has taken one, so
            // that the failure comes from a worker however busy the machine.
            workerBegun.wait(false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --running;
        ++ended;
        if (onWorker)
            throw std::bad_alloc();
    };
    bool caught = false;
    try {
        if (together)
            runTogether(4, work, {}, 10);
        else
            runParts(4, 4, [&](int, std::size_t, std::size_t) { work(); });
    } catch (const std::bad_alloc&) {
        caught = true;
        // Nothing may still run on the caller's frame.
        QCOMPARE(running.load(), 0);
        QCOMPARE(ended.load(), started.load());
    }
    QVERIFY(caught);
    // Every part of a walk runs; tasks run together on as many threads as
    // there are, up to the four asked for.
    QCOMPARE(started.load(), together ? std::min(4, workerThreads() + 1) : 4);
}

void TestParallel::walksEndWithTheThreadsThereAre_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("anyWorker");
    // No room for one thread's stack; room for a few; no new process.
    QTest::newRow("no room for a thread") << "address space 2" << false;
    QTest::newRow("room for a few threads") << "address space 24" << true;
    QTest::newRow("no new process") << "processes" << false;
}

void TestParallel::walksEndWithTheThreadsThereAre()
{
    QFETCH(QString, limit);
    QFETCH(bool, anyWorker);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (limit.startsWith(QLatin1String("address space")))
        QSKIP("the sanitizers reserve more address space than any limit leaves");
#endif
    if (limit == QLatin1String("processes") && ::geteuid() == 0)
        QSKIP("the limit on processes does not hold for root");
    if (usableProcessors() < 3)
        QSKIP("one or two processors: the walks have at most one worker");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildLimit), limit);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    // A walk waiting for a thread that was never made never ends.
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "a walk under the limit did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(out.startsWith(QLatin1String("workers: ")), qPrintable(out));
    const int workers = out.mid(9).toInt();
    QVERIFY2(workers < usableProcessors() - 1, qPrintable(out));
    QCOMPARE(workers > 0, anyWorker);
}

int main(int argc, char* argv[])
{
    const QByteArray limit = qgetenv(kChildLimit);
    if (!limit.isEmpty())
        return runChild(limit);
    QCoreApplication app(argc, argv);
    TestParallel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_parallel.moc"
