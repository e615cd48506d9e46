#include "reapchild.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

bool reapChild(qint64 pid, std::chrono::milliseconds limit)
{
    // A process descriptor becomes readable when the process ends: a wait with a limit, and no
    // signal handler of this process's own.
    // Called by its number: glibc 2.36 declares pidfd_open() without C linkage.
    const int process = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (process >= 0) {
        pollfd ended { process, POLLIN, 0 };
        while (poll(&ended, 1, int(limit.count())) < 0 && errno == EINTR) { }
        close(process);
    }
    // Without a process descriptor (a kernel before 5.3), the child is collected only if it has
    // ended already.
    pid_t collected = 0;
    while ((collected = waitpid(pid_t(pid), nullptr, WNOHANG)) < 0 && errno == EINTR) { }
    return collected == pid_t(pid);
}
