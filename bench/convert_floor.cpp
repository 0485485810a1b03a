// The floor of the converter's figure: the same bytes read and the same
// bytes written, with the same syncs. The input is read with read(2) in
// 1 MB pieces into one buffer; the bytes of the converter's output (read
// from its file before the clock starts) are written into a new file with
// write(2), synced with fsync(2), moved into place with rename(2) and the
// folder synced, as the safe save does. Prints the seconds it took.
//
//     bench_convert_floor INPUT OURS_OUTPUT OUTPUT

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool readWhole(const char* path, std::vector<char>& into)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    into.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < into.size()) {
        const ssize_t n = ::read(fd, into.data() + got, into.size() - got);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT OURS_OUTPUT OUTPUT\n", argv[0]);
        return 2;
    }
    std::vector<char> output;
    if (!readWhole(argv[2], output))
        return 1;

    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 1;
    std::vector<char> piece(std::size_t(1) << 20);
    unsigned char seen = 0;
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        seen ^= static_cast<unsigned char>(piece[static_cast<std::size_t>(n) - 1]); // the bytes are used
    }
    ::close(in);

    const std::string temp = std::string(argv[3]) + ".floor-tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return 1;
    std::size_t put = 0;
    while (put < output.size()) {
        const ssize_t n = ::write(out, output.data() + put, std::min<std::size_t>(output.size() - put, 1 << 20));
        if (n <= 0)
            return 1;
        put += static_cast<std::size_t>(n);
    }
    if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(temp.c_str(), argv[3]) != 0)
        return 1;
    std::string folder = argv[3];
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %u\n", seconds, static_cast<unsigned>(seen));
    return 0;
}
