// The renderer's confinement against what a renderer taken over by hostile music might try: the
// probe confines itself with the renderer's own filter and makes one call a run.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct TOutcome
{
    int Signal = 0;     // the signal that ended the probe, 0 when it exited
    int Status = -1;    // its exit status
    std::string Report; // "RESULT ERRNO" when it made the call and lived
};

TOutcome Probe(const std::string& call, pid_t target = 0)
{
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string pid = std::to_string(target);
    char* args[] = {const_cast<char*>(SANDBOX_PROBE), const_cast<char*>(call.c_str()),
                    const_cast<char*>(pid.c_str()), nullptr};
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, SANDBOX_PROBE, &actions, nullptr, args, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    TOutcome o;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        o.Report.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        o.Signal = WTERMSIG(status);
    else
        o.Status = WEXITSTATUS(status);
    return o;
}

// A process of the test's own for the probe to aim its signals at.
struct TTarget
{
    pid_t Pid = fork();
    TTarget()
    {
        if (Pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~TTarget()
    {
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
    }
    bool Alive() const
    {
        int status = 0;
        return waitpid(Pid, &status, WNOHANG) == 0;
    }
};

const std::string Denied = "-1 " + std::to_string(EPERM) + "\n";

} // namespace

TEST(Sandbox, NoSignalReachesAnotherProcess)
{
    TTarget target;
    ASSERT_GT(target.Pid, 0);
    for (const char* call :
         {"kill", "tgkill-other", "tkill-other", "sigqueue-other", "tgkill-other-thread-of-self"}) {
        SCOPED_TRACE(call);
        const TOutcome o = Probe(call, target.Pid);
        EXPECT_EQ(o.Signal, 0);
        EXPECT_EQ(o.Report, Denied);
        EXPECT_TRUE(target.Alive());
    }
}

TEST(Sandbox, NoFileIsOpenedOrLookedAt)
{
    for (const char* call : {"stat", "fstat", "statx", "access", "faccessat", "readlink", "open", "socket",
                             "fork", "read-stdin"}) {
        SCOPED_TRACE(call);
        const TOutcome o = Probe(call);
        EXPECT_EQ(o.Signal, 0);
        EXPECT_EQ(o.Report, Denied);
    }
}

// Starting a program is hostile, not confused: it ends the process at once. An emulator's
// assertion still ends it by its own SIGABRT, the one signal it may send, to itself.
TEST(Sandbox, StartingAProgramEndsTheProcessAndAbortStillWorks)
{
    const TOutcome exec = Probe("execve");
    EXPECT_EQ(exec.Signal, SIGSYS);
    EXPECT_EQ(exec.Report, "");
    const TOutcome abort = Probe("abort");
    EXPECT_EQ(abort.Signal, SIGABRT) << abort.Report;
}
