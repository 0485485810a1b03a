// Work split between the worker threads: every part runs once, and an
// exception that a part throws on a worker thread (memory running out, say)
// comes out on the calling thread once all parts have ended, instead of
// ending the program there.
#include "data/parallel.h"

#include <QTest>

#include <atomic>
#include <new>
#include <vector>

using namespace cko;

class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void partsThrow_data();
    void partsThrow();
    void togetherThrows_data();
    void togetherThrows();
};

void TestParallel::partsThrow_data()
{
    QTest::addColumn<int>("thrower"); // -1: none
    QTest::newRow("no part throws") << -1;
    QTest::newRow("the calling thread's part") << 0;
    QTest::newRow("a worker's part") << 2;
    QTest::newRow("the last worker's part") << 7;
}

void TestParallel::partsThrow()
{
    QFETCH(int, thrower);
    constexpr int kParts = 8;
    std::vector<std::atomic<int>> ran(kParts);
    bool caught = false;
    try {
        runParts(800, kParts, [&](int k, std::size_t begin, std::size_t end) {
            QCOMPARE(end - begin, std::size_t(100));
            ++ran[static_cast<std::size_t>(k)];
            if (k == thrower)
                throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    QCOMPARE(caught, thrower >= 0);
    for (const std::atomic<int>& r : ran)
        QCOMPARE(r.load(), 1);
}

void TestParallel::togetherThrows_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("no task throws") << false;
    QTest::newRow("the tasks throw") << true;
}

void TestParallel::togetherThrows()
{
    QFETCH(bool, throws);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    bool caught = false;
    try {
        runTogether(4, [&] {
            while (next.fetch_add(1) < 100)
                ++done;
            if (throws)
                throw std::bad_alloc();
        }, {}, 10);
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    QCOMPARE(caught, throws);
    QCOMPARE(done.load(), 100);
}

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
