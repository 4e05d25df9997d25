// Sandbox: rlimits, no_new_privs and the seccomp filter of the renderer process.
#include "Sandbox.h"

#include "RenderProtocol.h"

#include <cerrno>
#include <cstring>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true; // the sanitizers reserve terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// Room for the music (64 MB), a copy per emulator and libgme's own buffers.
constexpr rlim_t AddressSpace = rlim_t(1) << 30;

bool Limit(int resource, rlim_t value)
{
    rlimit r{value, value};
    return setrlimit(resource, &r) == 0;
}

} // namespace

bool EnterSandbox(std::string* error)
{
    if (!Limit(RLIMIT_CORE, 0) || !Limit(RLIMIT_FSIZE, 0) ||
        (!Sanitized && !Limit(RLIMIT_AS, AddressSpace))) {
        *error = std::string("setrlimit: ") + std::strerror(errno);
        return false;
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        *error = std::string("no_new_privs: ") + std::strerror(errno);
        return false;
    }
    // Everything not listed fails with EPERM: no file (not even a look at one: no stat or access
    // call), socket, process, signal to another process or privilege call remains.
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!ctx) {
        *error = "seccomp_init failed";
        return false;
    }
    using namespace RenderProtocol;
    bool ok = true;
    auto allow = [&](int call) { ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0) == 0; };
    auto argIs = [](unsigned arg, scmp_datum_t value) {
        scmp_arg_cmp cmp{};
        cmp.arg = arg;
        cmp.op = SCMP_CMP_EQ;
        cmp.datum_a = value;
        return cmp;
    };
    auto allowOnFd = [&](int call, int fd) {
        ok = ok &&
             seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 1, argIs(0, static_cast<scmp_datum_t>(fd))) == 0;
    };
    // What the renderer does, read off the real one under strace over every format: it takes
    // requests and the music's descriptor from its socket and answers there, maps the music and
    // lets it go, grows and shrinks its heap, looks at the socket between slices of catching up.
    allowOnFd(SCMP_SYS(recvmsg), ControlFd);
    allowOnFd(SCMP_SYS(sendto), ControlFd);
    allowOnFd(SCMP_SYS(write), 2); // an assertion's last words, which go to /dev/null
    for (int call : {SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(close), SCMP_SYS(mmap), SCMP_SYS(munmap),
                     SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(futex),
                     SCMP_SYS(clock_gettime), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
                     SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(exit), SCMP_SYS(exit_group),
                     SCMP_SYS(restart_syscall), SCMP_SYS(sched_yield)})
        allow(call);
    // abort() signals the process itself; no signal may reach another process. With the
    // sanitizers' threads the thread may be any of its own.
    const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
    if (Sanitized)
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, argIs(0, self)) == 0;
    else
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 2, argIs(0, self),
                                    argIs(1, static_cast<scmp_datum_t>(gettid()))) == 0;
    // The sanitizers' runtimes start threads of their own and report through their own calls.
    if (Sanitized)
        for (int call : {SCMP_SYS(clone), SCMP_SYS(clone3), SCMP_SYS(set_robust_list),
                         SCMP_SYS(sched_getaffinity), SCMP_SYS(sigaltstack)})
            allow(call);
    // A renderer that tries to start another program is not confused but hostile: end it.
    for (int call : {SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(ptrace)})
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_KILL_PROCESS, call, 0) == 0;
    ok = ok && seccomp_load(ctx) == 0;
    seccomp_release(ctx);
    if (!ok)
        *error = "the seccomp filter cannot be installed";
    return ok;
}
