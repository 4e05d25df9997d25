// SandboxProbe: confines itself exactly as the renderer does, then makes one system call that a
// renderer taken over by hostile music might try, and reports its result on stderr as
// "RESULT ERRNO". Run by SandboxTest, one call a run.
// usage: m1sandbox_probe CALL [PID]   (PID: a process of the test's own to aim signals at)
#include "Sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string call = argv[1];
    const long target = argc > 2 ? std::atol(argv[2]) : 0;
    std::string error;
    if (!EnterSandbox(&error)) {
        std::fprintf(stderr, "sandbox: %s\n", error.c_str());
        return 3;
    }
    struct stat st;
    char buffer[64];
    long result = -2;
    errno = 0;
    if (call == "kill")
        result = syscall(SYS_kill, target, SIGTERM);
    else if (call == "tgkill-other")
        result = syscall(SYS_tgkill, target, target, SIGTERM);
    else if (call == "tkill-other")
        result = syscall(SYS_tkill, target, SIGTERM);
    else if (call == "sigqueue-other")
        result = syscall(SYS_rt_sigqueueinfo, target, SIGTERM, nullptr);
    else if (call == "tgkill-other-thread-of-self") // a thread id that is not ours, under our pid
        result = syscall(SYS_tgkill, getpid(), target, SIGTERM);
    else if (call == "stat")
        result = syscall(SYS_newfstatat, AT_FDCWD, "/etc/passwd", &st, 0);
    else if (call == "fstat")
        result = syscall(SYS_fstat, 0, &st);
    else if (call == "statx")
        result = syscall(SYS_statx, AT_FDCWD, "/etc/passwd", 0, 0x7ff, buffer);
    else if (call == "access")
        result = syscall(SYS_access, "/etc/passwd", F_OK);
    else if (call == "faccessat")
        result = syscall(SYS_faccessat, AT_FDCWD, "/etc/passwd", F_OK, 0);
    else if (call == "readlink")
        result = syscall(SYS_readlink, "/proc/self/exe", buffer, sizeof buffer);
    else if (call == "open")
        result = syscall(SYS_openat, AT_FDCWD, "/etc/passwd", O_RDONLY);
    else if (call == "socket")
        result = syscall(SYS_socket, AF_UNIX, SOCK_STREAM, 0);
    else if (call == "fork")
        result = syscall(SYS_clone, SIGCHLD, 0, nullptr, nullptr, 0);
    else if (call == "read-stdin")
        result = syscall(SYS_read, 0, buffer, 1);
    else if (call == "execve") {
        char* args[] = {const_cast<char*>("/bin/true"), nullptr};
        result = syscall(SYS_execve, "/bin/true", args, nullptr);
    } else if (call == "abort")
        std::abort(); // the crash of an emulator's assertion: the process ends by its own signal
    else
        return 2;
    const int e = errno;
    const int n = std::snprintf(buffer, sizeof buffer, "%ld %d\n", result, e);
    if (write(2, buffer, static_cast<size_t>(n)) != n)
        return 4;
    return 0;
}
