// fdatasync as the failing steps of FileFaults.h see it: the table engine
// syncs its files with fdatasync, and this stand-in passes the call on as
// fsync, so that a rule on "fsync" makes it fail too. Linked wherever
// FileFaults.cpp is. Weak: a stand-in of fdatasync of its own in
// FileFaults.cpp takes its place.
#include <unistd.h>

extern "C" __attribute__((weak)) int fdatasync(int fd)
{
    return ::fsync(fd);
}
