#include "data/parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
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
        // Every worker is made now, at the first walk: Qt cannot make a
        // thread when memory runs out without ending the program, and a
        // made worker needs no more memory to take a task.
        const int threads = pool.maxThreadCount();
        static std::mutex m; // outlive the last worker's unlock
        static std::condition_variable cv;
        static int arrived = 0, left = 0;
        for (int k = 0; k < threads; ++k)
            pool.start([threads] {
                std::unique_lock lock(m);
                if (++arrived == threads)
                    cv.notify_all();
                else
                    cv.wait(lock, [&] { return arrived == threads; });
                ++left;
                cv.notify_all();
            });
        // (Not waitForDone(): it would end the workers it waited for.)
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return left == threads; });
        return true;
    }();
    (void)configured;
    return pool;
}

// The tasks handed to the workers: the caller waits for every one that was
// started (they refer to its frame), and an exception a task throws
// (std::bad_alloc, say) is not let loose on a worker thread, where it would
// end the program, but thrown again on the calling thread once all are
// done.
class Tasks {
public:
    template<typename F>
    void start(QThreadPool& pool, F task)
    {
        {
            std::lock_guard lock(m_);
            ++running_;
        }
        try {
            pool.start([this, task] {
                std::exception_ptr failure;
                try {
                    task();
                } catch (...) {
                    failure = std::current_exception();
                }
                finished(failure);
            });
        } catch (...) {
            finished(nullptr);
            throw;
        }
    }

    // Waits for the started tasks, calling `waiting` about every `waitMs`
    // milliseconds while they run (when given).
    void wait(const std::function<void()>& waiting = {}, int waitMs = 0)
    {
        std::unique_lock lock(m_);
        while (running_ > 0) {
            if (!waiting) {
                cv_.wait(lock, [&] { return running_ == 0; });
                break;
            }
            if (cv_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return running_ == 0; }))
                break;
            lock.unlock();
            waiting();
            lock.lock();
        }
    }

    // After wait(): the first exception a task threw, thrown here.
    void rethrow()
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    void finished(std::exception_ptr failure)
    {
        std::lock_guard lock(m_);
        if (failure && !failure_)
            failure_ = failure;
        if (--running_ == 0)
            cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    int running_ = 0;
    std::exception_ptr failure_;
};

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
    QThreadPool& pool = workers();
    Tasks tasks;
    // The other parts refer to this frame: wait for them whatever happens.
    try {
        for (int k = 1; k < parts; ++k)
            tasks.start(pool, [&, k] { part(k, bound(k), bound(k + 1)); });
        part(0, 0, bound(1));
    } catch (...) {
        tasks.wait();
        throw;
    }
    tasks.wait();
    tasks.rethrow();
}

void runTogether(int threads, const std::function<void()>& task, const std::function<void()>& waiting, int waitMs)
{
    QThreadPool& pool = workers();
    Tasks tasks;
    try {
        for (int k = 1; k < threads; ++k)
            tasks.start(pool, [&] { task(); });
        task();
    } catch (...) {
        tasks.wait(waiting, waitMs);
        throw;
    }
    tasks.wait(waiting, waitMs);
    tasks.rethrow();
}

} // namespace cko
