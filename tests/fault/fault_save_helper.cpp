// Saves a recipe list through the program's own WriteRecipeFile, for the
// test that kills a save at many moments.
//
//   fault_save_helper FILE COUNT TAG [STOP]
//
// Every write, sync, link and rename the save makes is counted. With STOP
// given, the process kills itself with SIGKILL at that call: STOP = 2k - 1
// just before the k-th call, STOP = 2k halfway through it (a write puts
// down half its bytes first). Without STOP it saves and prints the number
// of calls it made. Exit status 0 when the save succeeded.
#include "data/recipe_file.h"
#include "fault_records.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long g_stop = 0;
long g_calls = 0;
bool g_armed = false;

// Called at the start of every counted call; returns true when the call is
// to be cut in half before the kill.
bool moment()
{
    if (!g_armed)
        return false;
    ++g_calls;
    if (g_stop == 2 * g_calls - 1)
        ::kill(::getpid(), SIGKILL);
    return g_stop == 2 * g_calls;
}

void die() { ::kill(::getpid(), SIGKILL); }

} // namespace

// These stand in for the C library's functions of the same name, for this
// program and the Qt library it loads, and go straight to the kernel.
extern "C" {
ssize_t write(int fd, const void* buf, size_t n)
{
    if (fd > 2 && moment()) {
        ::syscall(SYS_write, fd, buf, n / 2);
        die();
    }
    return ::syscall(SYS_write, fd, buf, n);
}
int fsync(int fd)
{
    if (moment()) {
        ::syscall(SYS_fsync, fd);
        die();
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
int fdatasync(int fd)
{
    if (moment()) {
        ::syscall(SYS_fdatasync, fd);
        die();
    }
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
int rename(const char* from, const char* to)
{
    if (moment())
        die();
    return static_cast<int>(::syscall(SYS_rename, from, to));
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if (moment())
        die();
    return static_cast<int>(::syscall(SYS_renameat, fromDir, from, toDir, to));
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    if (moment())
        die();
    return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (moment())
        die();
    return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE COUNT TAG [STOP]\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    g_stop = argc > 4 ? std::atol(argv[4]) : 0;
    cko::RecipeList list;
    cko::test::fillFaultList(list, count, argv[3][0]);
    g_armed = true;
    const bool ok = cko::WriteRecipeFile(file, list).ok();
    g_armed = false;
    std::printf("%ld\n", g_calls);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
