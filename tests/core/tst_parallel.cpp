// The walks split over the processors: every part runs exactly once, and an
// exception thrown on a worker thread comes out on the calling thread only
// after every part has ended.
#include "data/parallel.h"
#include "fail_on_warning.h"

#include <QTest>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

using namespace cko;

class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void init() { cko::test::failOnAnyWarning(); }
    void partsCoverTheItemsOnce_data();
    void partsCoverTheItemsOnce();
    void workerFailureReachesTheCaller_data();
    void workerFailureReachesTheCaller();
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
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> running{0}, ended{0}, started{0};
    auto work = [&] {
        ++started;
        ++running;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool onWorker = std::this_thread::get_id() != caller;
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
    QCOMPARE(started.load(), 4);
}

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
