// The open as a user's start makes it: in a process of its own, which has
// touched no memory yet. Reads FILE once, either as ours does (ReadRecipeFile
// into a new list) or as the open's floor does (pread(2) on every processor
// into one fresh mapping), and prints the nanoseconds the read took and the
// recipes it holds (for the floor, the whole records in the bytes read).
//
// usage: bench_open_fresh ours|floor FILE
#include "data/recipe_file.h"
#include "open_floor.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "floor") != 0)) {
        std::fprintf(stderr, "usage: bench_open_fresh ours|floor FILE\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[2]);
    long long took = 0, recipes = 0;
    if (std::strcmp(argv[1], "ours") == 0) {
        cko::RecipeList list;
        const long long start = nowNs();
        if (!cko::ReadRecipeFile(name, list)) {
            std::fprintf(stderr, "bench_open_fresh: cannot read %s\n", argv[2]);
            return 1;
        }
        took = nowNs() - start;
        recipes = list.count();
    } else {
        bench::Mapping map;
        const long long start = nowNs();
        try {
            bench::readOnAllProcessors(argv[2], map);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_open_fresh: %s\n", e.what());
            return 1;
        }
        took = nowNs() - start;
        recipes = static_cast<long long>(map.size / cko::kRecordSize);
    }
    std::printf("%lld %lld\n", took, recipes);
    return 0;
}
