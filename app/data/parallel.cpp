#include "data/parallel.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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
    return static_cast<int>(std::min<std::uint64_t>(byBytes, static_cast<std::uint64_t>(usableProcessors())));
}

namespace {

// One hand-out of work to the workers: `calls` calls of run(slot), each
// taken by one thread. It lives on the caller's stack, and the caller
// waits until every call that was taken has returned.
struct Batch {
    const std::function<void(int slot)>* run = nullptr;
    int calls = 0;    // calls to be taken; cut to `taken` when the rest are dropped
    int taken = 0;    // calls taken so far
    int finished = 0; // calls returned
    bool queued = false;
    std::exception_ptr failure;
    std::condition_variable done;
    Batch* next = nullptr;
};

// The workers: plain threads of their own, so that nothing else delays a
// walk and no thread needs an event loop (or the descriptors one takes).
// They are made at the first walk, as many as the system gives, up to one
// fewer than the processors; a thread the system cannot make (no memory
// for its stack, a limit on processes) is simply one worker fewer, and
// with none at all the calling thread does every part. The threads wait
// between walks: starting one costs more than a small part of a walk.
class Workers {
public:
    static Workers& instance()
    {
        static Workers workers;
        return workers;
    }

    int count() const { return static_cast<int>(threads_.size()); }

    // Offers the batch's calls to the workers.
    void post(Batch& b)
    {
        if (b.calls <= 0 || threads_.empty())
            return;
        {
            std::lock_guard lock(m_);
            b.queued = true;
            b.next = nullptr;
            if (tail_)
                tail_->next = &b;
            else
                head_ = &b;
            tail_ = &b;
        }
        if (b.calls == 1)
            work_.notify_one();
        else
            work_.notify_all();
    }

    // A call of the batch that no thread has taken, now taken by the
    // calling thread; -1 when none is left.
    int take(Batch& b)
    {
        std::lock_guard lock(m_);
        return takeLocked(b);
    }

    // Runs call `slot` of the batch and counts it as returned.
    void runOne(Batch& b, int slot)
    {
        std::exception_ptr failure;
        try {
            (*b.run)(slot);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m_);
        if (failure && !b.failure)
            b.failure = failure;
        if (++b.finished == b.calls)
            b.done.notify_all();
    }

    // Waits until every call of the batch has returned, calling `waiting`
    // about every `waitMs` milliseconds meanwhile (when given); with
    // `dropUntaken`, the calls no thread has taken yet are not made. The
    // first exception a call threw is thrown here.
    void finish(Batch& b, bool dropUntaken, const std::function<void()>& waiting = {}, int waitMs = 0)
    {
        std::unique_lock lock(m_);
        if (dropUntaken) {
            if (b.queued)
                unqueue(b);
            b.calls = b.taken;
        }
        while (b.finished < b.calls) {
            if (!waiting) {
                b.done.wait(lock, [&] { return b.finished == b.calls; });
                break;
            }
            if (b.done.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return b.finished == b.calls; }))
                break;
            lock.unlock();
            waiting();
            lock.lock();
        }
        if (b.failure)
            std::rethrow_exception(b.failure);
    }

private:
    Workers()
    {
        const int wanted = usableProcessors() - 1;
        try {
            threads_.reserve(static_cast<std::size_t>(std::max(0, wanted)));
            for (int k = 0; k < wanted; ++k)
                threads_.emplace_back([this] { serve(); });
        } catch (...) {
            // std::system_error (no thread) or std::bad_alloc: the threads
            // made so far are the workers.
        }
    }

    ~Workers()
    {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            if (t.get_id() != std::this_thread::get_id())
                t.join();
            else
                t.detach();
    }

    void serve()
    {
        std::unique_lock lock(m_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || head_; });
            if (stopping_)
                return;
            Batch& b = *head_;
            const int slot = takeLocked(b);
            lock.unlock();
            runOne(b, slot);
            lock.lock();
        }
    }

    // With m_ held.
    int takeLocked(Batch& b)
    {
        if (b.taken >= b.calls)
            return -1;
        const int slot = b.taken++;
        if (b.taken == b.calls && b.queued)
            unqueue(b);
        return slot;
    }

    void unqueue(Batch& b)
    {
        Batch* before = nullptr;
        for (Batch* p = head_; p && p != &b; p = p->next)
            before = p;
        (before ? before->next : head_) = b.next;
        if (tail_ == &b)
            tail_ = before;
        b.next = nullptr;
        b.queued = false;
    }

    std::mutex m_;
    std::condition_variable work_;
    Batch* head_ = nullptr;
    Batch* tail_ = nullptr;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

int workerThreads()
{
    return Workers::instance().count();
}

void runParts(std::size_t items, int parts,
              const std::function<void(int part, std::size_t begin, std::size_t end)>& part)
{
    if (parts <= 1 || items < 2) {
        part(0, 0, items);
        return;
    }
    parts = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(parts), items));
    auto bound = [&](int k) { return items * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts); };
    const std::function<void(int)> run = [&](int slot) { part(slot + 1, bound(slot + 1), bound(slot + 2)); };
    Workers& workers = Workers::instance();
    Batch b;
    b.run = &run;
    b.calls = parts - 1;
    workers.post(b);
    // The other parts refer to this frame: wait for them whatever happens.
    try {
        part(0, 0, bound(1));
    } catch (...) {
        try {
            workers.finish(b, true);
        } catch (...) {
        }
        throw;
    }
    // The parts no worker has taken yet are the calling thread's.
    for (int slot = workers.take(b); slot >= 0; slot = workers.take(b))
        workers.runOne(b, slot);
    workers.finish(b, false);
}

void runTogether(int threads, const std::function<void()>& task, const std::function<void()>& waiting, int waitMs)
{
    Workers& workers = Workers::instance();
    const std::function<void(int)> run = [&](int) { task(); };
    Batch b;
    b.run = &run;
    b.calls = std::min(threads - 1, workers.count());
    workers.post(b);
    try {
        task();
    } catch (...) {
        try {
            workers.finish(b, true, waiting, waitMs);
        } catch (...) {
        }
        throw;
    }
    workers.finish(b, false, waiting, waitMs);
}

} // namespace cko
