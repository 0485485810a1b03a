#pragma once
// Keeps the calling process to one processor (the first it may run on), or
// to the first few, so that the core's walks have as many threads as the
// test means whatever the machine's load and size.

#include <sched.h>

namespace cko::test {

// Keeps the process to the first `count` processors it may run on; false
// when it may run on fewer or its processors cannot be read or set.
inline bool stayOnProcessors(int count)
{
    cpu_set_t all;
    if (::sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    int left = count;
    for (int cpu = 0; cpu < CPU_SETSIZE && left > 0; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &kept);
            --left;
        }
    return left == 0 && ::sched_setaffinity(0, sizeof kept, &kept) == 0;
}

// False when the process's processors cannot be read or set.
inline bool stayOnOneProcessor()
{
    return stayOnProcessors(1);
}

} // namespace cko::test
