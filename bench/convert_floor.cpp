// The floor of the converter's figure: the same input read whole with
// read(2), and a file of the output's size written with write(2), synced
// with fsync(2), moved into place with rename(2) and its folder synced, as
// the safe save does. Prints the seconds it took.
//
//     bench_convert_floor INPUT OUTPUT_BYTES OUTPUT

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT_BYTES OUTPUT\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0)
        return 1;
    std::vector<char> input(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < input.size()) {
        const ssize_t n = ::read(in, input.data() + got, input.size() - got);
        if (n <= 0)
            return 1;
        got += static_cast<std::size_t>(n);
    }
    ::close(in);

    const std::size_t size = std::strtoull(argv[2], nullptr, 10);
    std::vector<char> output(size, 'r');
    output[size / 2] = input.empty() ? 0 : input[input.size() / 2]; // the input is used
    const std::string temp = std::string(argv[3]) + ".floor-tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return 1;
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::write(out, output.data() + put, std::min<std::size_t>(size - put, 1 << 20));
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
    std::printf("%.6f\n", seconds);
    return 0;
}
