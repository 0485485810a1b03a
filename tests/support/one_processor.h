#pragma once
// Keeps the calling process to one processor (the first it may run on), so
// that the core's walks stay on one thread whatever the machine's load.

#include <sched.h>

namespace cko::test {

// False when the process's processors cannot be read or set.
inline bool stayOnOneProcessor()
{
    cpu_set_t all;
    if (::sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    return ::sched_setaffinity(0, sizeof one, &one) == 0;
}

} // namespace cko::test
