#include "data/parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>

#if defined(__linux__)
#include <sched.h>
#endif

namespace cko {

int usableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, QThread::idealThreadCount());
}

int walkParts(std::size_t items, std::size_t minPerPart)
{
    if (minPerPart == 0)
        minPerPart = 1;
    const std::size_t byItems = items / minPerPart;
    if (byItems < 2)
        return 1;
    return static_cast<int>(std::min<std::size_t>(byItems, static_cast<std::size_t>(usableProcessors())));
}

int readerThreads(std::uint64_t bytes)
{
    constexpr std::uint64_t kPerThread = 8u << 20;
    const std::uint64_t byBytes = std::max<std::uint64_t>(1, bytes / kPerThread);
    return static_cast<int>(std::min<std::uint64_t>({byBytes, static_cast<std::uint64_t>(usableProcessors()), 8}));
}

namespace {

// The workers: a pool of its own, so that the program's other uses of the
// global pool never delay a walk, sized to the processors.
QThreadPool& workers()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(std::max(1, usableProcessors() - 1));
        // Keep the threads between walks: starting one costs more than a
        // small part of a walk.
        pool.setExpiryTimeout(-1);
        return true;
    }();
    (void)configured;
    return pool;
}

} // namespace

void runParts(std::size_t items, int parts,
              const std::function<void(int part, std::size_t begin, std::size_t end)>& part)
{
    if (parts <= 1 || items < 2) {
        part(0, 0, items);
        return;
    }
    parts = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(parts), items));
    auto bound = [&](int k) { return items * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts); };
    std::latch done(parts - 1);
    QThreadPool& pool = workers();
    for (int k = 1; k < parts; ++k)
        pool.start([&, k] {
            part(k, bound(k), bound(k + 1));
            done.count_down();
        });
    // The other parts refer to this frame: wait for them whatever part 0 does.
    try {
        part(0, 0, bound(1));
    } catch (...) {
        done.wait();
        throw;
    }
    done.wait();
}

void runTogether(int threads, const std::function<void()>& task, const std::function<void()>& waiting, int waitMs)
{
    std::mutex m;
    std::condition_variable cv;
    int running = std::max(0, threads - 1);
    QThreadPool& pool = workers();
    for (int k = 1; k < threads; ++k)
        pool.start([&] {
            task();
            std::lock_guard lock(m);
            if (--running == 0)
                cv.notify_one();
        });
    auto waitForOthers = [&] {
        std::unique_lock lock(m);
        while (running > 0) {
            if (cv.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return running == 0; }))
                break;
            lock.unlock();
            if (waiting)
                waiting();
            lock.lock();
        }
    };
    try {
        task();
    } catch (...) {
        waitForOthers();
        throw;
    }
    waitForOthers();
}

} // namespace cko
