// Resident size of a process with an empty recipe list, then its peak
// resident size after ReadRecipeFile of the named file. Prints
// "<file bytes> <resident before> <peak after> <recipes>", sizes in bytes.
#include "data/recipe_file.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

long long statusKb(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long long kb = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kb = std::atoll(line + n + 1);
    std::fclose(f);
    return kb;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_memory FILE.ckz\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    cko::RecipeList list;
    const long long before = statusKb("VmRSS") * 1024;
    if (!cko::ReadRecipeFile(file, list)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const long long peak = statusKb("VmHWM") * 1024;
    std::printf("%lld %lld %lld %d\n", static_cast<long long>(QFileInfo(file).size()), before, peak, list.count());
    return 0;
}
