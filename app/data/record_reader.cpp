#include "data/record_reader.h"

#if defined(__unix__)

#include "data/parallel.h"
#include "data/safe_save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cko {
namespace {

// One run of records that stand back to back: one block's worth (16 MB),
// read with one pread(2).
struct Run {
    RecipeRecord* first = nullptr;
    std::size_t count = 0;
    std::uint64_t offset = 0;
    bool read = false;
    bool inOrder = true;
};

// 0 when all `size` bytes were read, else the system's error (-1 when the
// file became shorter). `done` counts the bytes as they come.
int readFully(int fd, char* to, std::size_t size, std::uint64_t at, std::atomic<std::uint64_t>& done)
{
    std::size_t got = 0;
    while (got < size) {
        const long n = fileio::readAt(fd, to + got, size - got, at + got);
        if (n < 0)
            return errno;
        if (n == 0)
            return -1;
        got += static_cast<std::size_t>(n);
        done.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
    return 0;
}

FileResult readFailure(int error)
{
    return FileResult::failed(FileResult::Status::ReadFailed, error);
}

bool runInOrder(const Run& r)
{
    for (std::size_t i = 1; i < r.count; ++i)
        if (compareNames(r.first[i - 1].Name.view(), r.first[i].Name.view()) > 0)
            return false;
    return true;
}

// The runs of one load, one block's worth each. A run's records are made
// by the reader that fills it, so that the block's pages are first touched
// on that thread, and are owned from the moment they exist: those not
// handed to the list are released when the runs go, whatever ends the load.
class Runs {
public:
    explicit Runs(std::uint64_t records)
    {
        const std::uint64_t perRun = recordsPerBlock();
        runs_.resize(static_cast<std::size_t>((records + perRun - 1) / perRun));
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            const std::uint64_t from = k * perRun;
            runs_[k].count = static_cast<std::size_t>(std::min(perRun, records - from));
            runs_[k].offset = from * kRecordSize;
        }
    }
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;
    ~Runs()
    {
        for (Run& r : runs_)
            if (r.first)
                for (std::size_t i = 0; i < r.count; ++i)
                    delete (r.first + i);
    }

    std::size_t size() const { return runs_.size(); }
    Run& operator[](std::size_t k) { return runs_[k]; }

    // The records of run k, made by the calling thread (std::bad_alloc when
    // there is no memory for them).
    void make(std::size_t k)
    {
        std::size_t got = 0;
        runs_[k].first = allocateRecords(runs_[k].count, got);
    }

    // Hands the records of run k over to `list`.
    void handOver(std::size_t k, RecipeList& list)
    {
        Run& r = runs_[k];
        list.appendRun(r.first, r.count, r.inOrder);
        r.first = nullptr;
        r.count = 0;
    }

private:
    std::vector<Run> runs_;
};

} // namespace

FileResult readRecordBlocks(int fd, std::uint64_t size, RecipeList& list, const FileProgress& progress)
{
    const std::uint64_t whole = size / kRecordSize;
    // The list's room first; if memory runs out, nothing is kept.
    Runs runs(whole);
    list.reserve(list.records().size() + static_cast<std::size_t>(whole));

    // Each thread takes the next run until none is left; a failed read stops
    // the others from starting new ones.
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> failed{false};
    std::atomic<int> error{0};
    const auto total = static_cast<qint64>(size);
    // A report about every kFileProgressStep bytes, the first after the
    // first step.
    ProgressStepper stepper(progress, total);
    auto report = [&] { stepper.at(static_cast<qint64>(done.load(std::memory_order_relaxed))); };
    const std::thread::id caller = std::this_thread::get_id();
    // Only as many readers as there are runs, and never more threads than
    // the workers and the calling thread.
    const int helpers = runs.size() > 1 ? workerThreads() : 0;
    int threads = std::min<int>({readerThreads(size), static_cast<int>(runs.size()), helpers + 1});
    // With a progress to report and workers to read, the calling thread
    // reads nothing itself: it waits and reports, so that the windows are
    // painted at a steady pace however slow the disk. Alone, it reads every
    // run and reports after each.
    const bool callerReports = threads > 1 && static_cast<bool>(progress);
    if (callerReports)
        threads = std::min(threads, helpers);
    auto task = [&] {
        if (callerReports && std::this_thread::get_id() == caller)
            return;
        for (;;) {
            const std::size_t k = next.fetch_add(1);
            if (k >= runs.size() || failed.load(std::memory_order_relaxed))
                return;
            try {
                runs.make(k);
            } catch (...) {
                failed = true;
                throw;
            }
            Run& r = runs[k];
            if (const int e = readFully(fd, reinterpret_cast<char*>(r.first), r.count * kRecordSize, r.offset, done)) {
                int none = 0;
                error.compare_exchange_strong(none, e);
                failed = true;
                return;
            }
            r.inOrder = runInOrder(r);
            r.read = true;
            // The progress goes to the calling thread's windows only.
            if (std::this_thread::get_id() == caller)
                report();
        }
    };
    // The calling thread that reports reads nothing, so the readers are
    // all workers, even when there is only one.
    if (callerReports)
        runTogether(threads + 1, task, report, 40);
    else if (threads > 1)
        runTogether(threads, task, report, 40);
    else
        task();

    // The runs read before the first failure go to the list, in file order.
    std::size_t kept = 0;
    while (kept < runs.size() && runs[kept].read)
        ++kept;
    for (std::size_t k = 0; k < kept; ++k)
        runs.handOver(k, list);
    if (kept != runs.size())
        return readFailure(error);
    report();

    // The file must still be the size it had: nothing behind the last whole
    // record but the partial one the size already tells of.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return readFailure(errno);
    if (static_cast<std::uint64_t>(st.st_size) != size)
        return readFailure(-1);
    char probe = 0;
    const long more = fileio::readAt(fd, &probe, 1, size);
    if (more != 0)
        return readFailure(more < 0 ? errno : -1);
    return {};
}

} // namespace cko

#endif
