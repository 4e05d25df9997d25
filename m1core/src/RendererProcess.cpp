// RendererProcess: spawning, talking to and ending the renderer process.
#include "RendererProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RenderProtocol;

namespace {

// The renderer is found beside the library itself, never through the environment or PATH.
std::string RendererPath()
{
    Dl_info info{};
    // The address of a function in this very library makes dladdr name the library's own file:
    // /a/b.so leads to /a/m1render. A name without a slash falls through to the working directory.
    if (dladdr(reinterpret_cast<void*>(&RendererPath), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        size_t slash = lib.rfind('/');
        if (slash != std::string::npos)
            return lib.substr(0, slash + 1) + "m1render";
    }
    return "./m1render";
}

// Must be called straight after the failed call, before anything else can change errno.
std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::unique_ptr<RendererProcess> RendererProcess::Spawn(int rate, std::string* error)
{
    std::unique_ptr<RendererProcess> r(new RendererProcess);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = Errno("socketpair");
        return nullptr;
    }
    // From here r owns the engine's end, so each later early return closes it, and any sample
    // mapping, through the destructor.
    r->FSocket = pair[0];
    // The sample memory; a file size limit (ulimit -f) may forbid sizing it, and then the samples
    // travel in the answers.
    int memory = memfd_create("m1samples", MFD_CLOEXEC);
    void* map = MAP_FAILED;
    if (memory >= 0 && ftruncate(memory, SampleMemoryBytes) == 0)
        map = mmap(nullptr, SampleMemoryBytes, PROT_READ, MAP_SHARED, memory, 0);
    // Reached when the memfd, its sizing or its mapping failed. With memory at -1 the steps below
    // pass no descriptor 4, and FInline makes Take copy the samples into this vector, so Samples()
    // works the same either way.
    if (map == MAP_FAILED) {
        if (memory >= 0)
            close(memory);
        memory = -1;
        r->FInline = true;
        r->FInlineSamples.resize(SampleMemoryBytes / 2);
        r->FSamples = r->FInlineSamples.data();
    } else {
        r->FSamples = static_cast<int16_t*>(map);
    }
    r->FPacket.resize(MaxPacket);

    // Both ends sit above the numbers they are given in the child, so no dup2 overwrites the other.
    auto lift = [](int& fd) {
        // Takes the lowest free number from 5 up. Were the memory on 3 and the socket on 4, the
        // first dup2 in the child (4 to 3) would replace the memory before it could be copied to
        // 4.
        int high = fcntl(fd, F_DUPFD_CLOEXEC, SampleFd + 1);
        if (high >= 0) {
            close(fd);
            fd = high;
        }
    };
    lift(pair[1]);
    if (memory >= 0)
        lift(memory);

    const std::string path = RendererPath();
    const std::string rateText = std::to_string(rate);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies; the originals close at exec.
    posix_spawn_file_actions_adddup2(&actions, pair[1], ControlFd);
    if (memory >= 0)
        posix_spawn_file_actions_adddup2(&actions, memory, SampleFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The host's blocked signals and handlers are no business of the renderer.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // An exec keeps the blocked mask and the ignored signals, so both are reset: nothing blocked,
    // every signal at its default action.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Without "inline" the third entry is already the null that ends the list; with it, the fourth
    // is.
    char* argv[] = {const_cast<char*>("m1render"), const_cast<char*>(rateText.c_str()),
                    r->FInline ? const_cast<char*>("inline") : nullptr, nullptr};
    char* envp[] = {nullptr};
    int status = posix_spawn(&r->FPid, path.c_str(), &actions, &attr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child has its own copies by now. If this end stayed open here, the socket would not
    // report a hang-up when the renderer ends, and Receive could not tell Dead from Nothing. The
    // sample mapping outlives the descriptor closed below.
    close(pair[1]);
    if (memory >= 0)
        close(memory);
    // posix_spawn returns the error number rather than setting errno. FPid goes back to -1 so that
    // the destructor neither kills nor waits for a process that was not started.
    if (status != 0) {
        r->FPid = -1;
        *error = "the renderer " + path + " cannot be started: " + std::strerror(status);
        return nullptr;
    }
    return r;
}

RendererProcess::~RendererProcess()
{
    // The wait after the kill reaps the child, which would otherwise stay as a zombie in the host.
    // FPid is -1 when Alive has already reaped it.
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (FSocket >= 0)
        close(FSocket);
    // Inline samples belong to FInlineSamples and must not be unmapped.
    if (FSamples && !FInline)
        munmap(FSamples, SampleMemoryBytes);
}

bool RendererProcess::Send(uint32_t type, int a0, int a1, int tag, const std::string& payload, int fd)
{
    char packet[sizeof(TRenderHeader) + MaxPayload];
    TRenderHeader h;
    h.Type = type;
    h.Arg[0] = a0;
    h.Arg[1] = a1;
    h.Arg[2] = tag;
    // A longer payload is cut to MaxPayload, which also keeps the copy below inside packet.
    h.Size = static_cast<uint32_t>(std::min<size_t>(payload.size(), MaxPayload));
    std::memcpy(packet, &h, sizeof h);
    std::memcpy(packet + sizeof h, payload.data(), h.Size);
    iovec io{packet, sizeof h + h.Size};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    char control[CMSG_SPACE(sizeof(int))] = {};
    // The kernel gives the receiver its own duplicate of the descriptor, so the caller keeps
    // ownership of fd.
    if (fd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ssize_t n;
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE in the host. A full
    // socket buffer fails at once with EAGAIN, which counts as false like any other error.
    do
        n = sendmsg(FSocket, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(io.iov_len);
}

RendererProcess::TReceive RendererProcess::Receive(int milliseconds, TRenderHeader& header,
                                                   std::string& payload)
{
    // The start-up greeting is no answer to anything.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The wait is measured against one deadline, so a greeting does not extend it: if it comes
        // 30 ms into a wait of 100, about 70 remain for the answer. Once the time is up, 0 still
        // takes what is already there.
        TReceive got = Take(static_cast<int>(std::max<int64_t>(0, left.count())), header, payload);
        if (got != TReceive::Answer || header.Type != RenderProtocol::Ready)
            return got;
        FReady = true;
    }
}

bool RendererProcess::Ready()
{
    if (!FReady) {
        TRenderHeader h;
        char packet[sizeof h];
        // Only a greeting at the head of the queue is taken; an answer stays there for Receive.
        if (recv(FSocket, packet, sizeof packet, MSG_PEEK | MSG_DONTWAIT) >= static_cast<ssize_t>(sizeof h)) {
            std::memcpy(&h, packet, sizeof h);
            if (h.Type == RenderProtocol::Ready) {
                // One recv removes the whole packet, even a part that does not fit, so the next
                // answer moves to the head.
                recv(FSocket, packet, sizeof packet, MSG_DONTWAIT | MSG_TRUNC);
                FReady = true;
            }
        }
    }
    return FReady;
}

RendererProcess::TReceive RendererProcess::Take(int milliseconds, TRenderHeader& header, std::string& payload)
{
    // Without a wait the receive alone tells whether an answer is there: one system call per look.
    if (milliseconds > 0) {
        pollfd p{FSocket, POLLIN, 0};
        int ready;
        do
            ready = poll(&p, 1, milliseconds);
        while (ready < 0 && errno == EINTR);
        // A poll error is not handled here; the receive below then decides the result.
        if (ready == 0)
            return TReceive::Nothing;
    }
    char* packet = FPacket.data();
    ssize_t n;
    do
        n = recv(FSocket, packet, FPacket.size(), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EAGAIN)
        return TReceive::Nothing;
    // Covers an orderly close (0), any other error, and a packet too short to hold a header.
    if (n < static_cast<ssize_t>(sizeof header))
        return TReceive::Dead;
    std::memcpy(&header, packet, sizeof header);
    // The claimed size is cut to what arrived: a 34-byte packet with its 24-byte header carries 10
    // bytes, even if Size says 5000.
    header.Size = std::min<uint32_t>(header.Size, static_cast<uint32_t>(n - sizeof header));
    if (FInline && header.Type == Rendered) {
        std::memcpy(FInlineSamples.data(), packet + sizeof header,
                    std::min<size_t>(header.Size, FInlineSamples.size() * 2));
        payload.clear();
    } else {
        // FPacket has room for a full block of samples, so text is held to MaxPayload separately.
        payload.assign(packet + sizeof header, std::min<uint32_t>(header.Size, MaxPayload));
    }
    return TReceive::Answer;
}

bool RendererProcess::Alive()
{
    if (FPid <= 0)
        return false;
    // 0 means still running. Otherwise the child has just been reaped or cannot be waited for, and
    // its number is forgotten, because the system may reuse it and the destructor would kill a
    // stranger.
    if (waitpid(FPid, nullptr, WNOHANG) == 0)
        return true;
    FPid = -1;
    return false;
}

bool RendererProcess::WaitForAnswer(int milliseconds)
{
    pollfd p{FSocket, POLLIN, 0};
    // A closed socket also counts as arrived, and Receive then reports Dead; so does the greeting,
    // which Receive skips. A signal ends the wait early with false.
    return poll(&p, 1, milliseconds) > 0;
}
