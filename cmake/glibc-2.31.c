// What the C++ runtime of this machine's GCC asks of glibc beyond 2.31, given to the programs
// built over the Debian 11 root (cmake/debian-bullseye.cmake).
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/random.h>

// glibc 2.32 tells libstdc++ here whether the process runs one thread; 0 ("maybe more") keeps
// its reference counts atomic, which is always correct.
char __libc_single_threaded = 0;

// glibc 2.36; libstdc++'s random_device calls it. Like glibc's, it cannot fail: with no random
// source at all (Linux before 3.17) it aborts rather than return a guess.
uint32_t arc4random(void)
{
    uint32_t value;
    for (;;)
    {
        ssize_t got = getrandom(&value, sizeof value, 0);
        if (got == (ssize_t)sizeof value)
            return value;
        if (got < 0 && errno != EINTR)
            abort();
    }
}
