#pragma once
// The open's floor on every processor: the file read with pread(2) into one
// fresh anonymous mapping of its size (with the large-page hint our record
// blocks give), by one thread per processor, each taking the next 16 MB
// chunk as it finishes the last. Used by the in-process benchmark and by the
// fresh-process open.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

struct Mapping {
    void* data = nullptr;
    std::size_t size = 0; // the file's size
    int threads = 0;

    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { release(); }
    void release()
    {
        if (data)
            ::munmap(data, size ? size : 1);
        data = nullptr;
    }
};

inline int allProcessors()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Reads `path` whole into `to`; throws std::runtime_error when it cannot.
inline void readOnAllProcessors(const std::string& path, Mapping& to)
{
    constexpr std::size_t kChunk = std::size_t(16) << 20;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        throw std::runtime_error("fstat failed");
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        throw std::runtime_error("mmap failed");
    }
    ::madvise(map, size ? size : 1, MADV_HUGEPAGE);
    to.data = map;
    to.size = size;
    char* buffer = static_cast<char*>(map);
    const std::size_t chunks = (size + kChunk - 1) / kChunk;
    const int threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(allProcessors()),
                                                                std::max<std::size_t>(chunks, 1)));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const std::size_t from = c * kChunk, end = std::min(size, from + kChunk);
            std::size_t got = from;
            while (got < end) {
                const ssize_t n = ::pread(fd, buffer + got, end - got, static_cast<off_t>(got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    failed = true;
                    return;
                }
                got += static_cast<std::size_t>(n);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < threads; ++k)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    ::close(fd);
    to.threads = threads;
    if (failed)
        throw std::runtime_error("read failed");
}

} // namespace bench
