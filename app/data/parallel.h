#pragma once
// Splitting a walk over many items between the processors this process may
// use. Each part is a contiguous range, so a walk that collects into one
// list per part and joins the lists in part order keeps the plain walk's
// order exactly.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cko {

// Processors this process may run on (its affinity mask), at least 1.
int usableProcessors();

// How many parts a walk over `items` takes when a part should hold at least
// `minPerPart` items: 1 below twice that, never more than the processors.
int walkParts(std::size_t items, std::size_t minPerPart);

// Threads for reading a file of `bytes` bytes: one per 8 MB, at most the
// processors (each also makes and first touches the memory it reads into,
// which scales with the processors).
int readerThreads(std::uint64_t bytes);

// Worker threads the program has for its walks: made at the first call, as
// many as the system would make up to one fewer than the processors; 0 when
// it could make none (then every walk runs on the calling thread).
int workerThreads();

// Runs part(k, begin, end) for k = 0 .. parts-1 over [0, items) split into
// `parts` nearly equal contiguous ranges, part 0 on the calling thread and
// the others on the program's worker threads (a part no worker is free to
// take, on the calling thread too); returns when every part has returned.
// With parts <= 1 it is one call on the calling thread. An exception thrown
// by any part (std::bad_alloc, say) comes out of runParts on the calling
// thread, after every part has ended.
void runParts(std::size_t items, int parts,
              const std::function<void(int part, std::size_t begin, std::size_t end)>& part);

// Runs `task` on `threads` threads at once, one of them the calling thread
// (a task takes its own share of the work, say from an atomic counter); on
// fewer when there are fewer workers, on the calling thread alone with none.
// While the others still run, the calling thread calls `waiting` about
// every `waitMs` milliseconds; returns when every task has returned. An
// exception a task throws comes out on the calling thread, after all ended.
void runTogether(int threads, const std::function<void()>& task, const std::function<void()>& waiting, int waitMs);

} // namespace cko
