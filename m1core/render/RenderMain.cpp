// m1render: the engine's renderer process. It confines itself, then emulates the music it is sent
// and writes the mixed samples to the shared memory the engine gave it.
#include "RenderProtocol.h"
#include "Sandbox.h"
#include "SongRenderer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace RenderProtocol;

namespace {

// Time given to catching up between two looks at the socket: short, so that a render request is
// answered within a small part of the engine's deadline.
constexpr double CatchUpSlice = 0.002;

// The tag of the request being answered.
int Tag = 0;

bool SendBytes(uint32_t type, int a0, int a1, const void* payload, size_t size, int a3 = 0)
{
    static std::vector<char> packet(MaxPacket);
    TRenderHeader h;
    h.Type = type;
    h.Arg[0] = a0;
    h.Arg[1] = a1;
    h.Arg[2] = Tag;
    h.Arg[3] = a3;
    h.Size = static_cast<uint32_t>(std::min<size_t>(size, packet.size() - sizeof h));
    std::memcpy(packet.data(), &h, sizeof h);
    std::memcpy(packet.data() + sizeof h, payload, h.Size);
    return send(ControlFd, packet.data(), sizeof h + h.Size, MSG_NOSIGNAL) >= 0;
}

bool Send(uint32_t type, int a0 = 0, int a1 = 0, const std::string& payload = {}, int a3 = 0)
{
    return SendBytes(type, a0, a1, payload.data(), std::min<size_t>(payload.size(), MaxPayload), a3);
}

int64_t Microseconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void SendWarnings(SongRenderer& song)
{
    for (const std::string& w : song.TakeWarnings())
        Send(Warning, 0, 0, w);
}

// Receives one packet and the descriptor that came with it (-1 when none); false at the end.
bool Receive(TRenderHeader& h, std::string& payload, int& fd)
{
    char packet[sizeof(TRenderHeader) + MaxPayload];
    char control[CMSG_SPACE(sizeof(int))];
    iovec io{packet, sizeof packet};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = recvmsg(ControlFd, &msg, MSG_CMSG_CLOEXEC);
    if (n < static_cast<ssize_t>(sizeof h))
        return false;
    std::memcpy(&h, packet, sizeof h);
    h.Size = std::min<uint32_t>(h.Size, static_cast<uint32_t>(n - sizeof h));
    payload.assign(packet + sizeof h, h.Size);
    fd = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
            std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    return true;
}

std::vector<int> LevelsOf(const std::string& payload)
{
    std::vector<int> levels;
    for (unsigned char c : payload)
        levels.push_back(c);
    return levels;
}

// The music file at offset (a page boundary) in the memory the engine sent: one memory holds every
// music file of a game.
bool ReadMusic(int fd, int64_t size, int64_t offset, std::vector<uint8_t>& data, std::string* error)
{
    if (fd < 0 || size <= 0 || static_cast<uint64_t>(size) > MaxMusicBytes) {
        *error = "the music data is empty or too large";
        return false;
    }
    if (offset < 0 || offset % sysconf(_SC_PAGESIZE) != 0) {
        *error = "the music data is not where it should be";
        return false;
    }
    void* map =
        mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset));
    if (map == MAP_FAILED) {
        *error = "the music data cannot be mapped";
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(map);
    data.assign(bytes, bytes + size);
    munmap(map, static_cast<size_t>(size));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rate = argc > 1 ? std::atoi(argv[1]) : 0;
    if (rate < 8000 || rate > 192000)
        return 2;
    // Nothing but the socket, the sample memory and the standard streams stays open.
    close_range(SampleFd + 1, ~0u, 0);
    const bool inlineSamples = argc > 2 && std::strcmp(argv[2], "inline") == 0;
    std::vector<int16_t> ownSamples;
    int16_t* samples;
    if (inlineSamples) {
        ownSamples.resize(SampleMemoryBytes / 2);
        samples = ownSamples.data();
    } else {
        void* shared = mmap(nullptr, SampleMemoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, SampleFd, 0);
        if (shared == MAP_FAILED)
            return 3;
        close(SampleFd);
        samples = static_cast<int16_t*>(shared);
    }
    std::string error;
    if (!EnterSandbox(&error)) {
        Send(Failed, 0, 0, "the renderer cannot confine itself (" + error + ")");
        return 4;
    }
    Send(Ready);

    std::unique_ptr<SongRenderer> song;
    for (;;) {
        if (song && song->CatchingUp()) {
            pollfd p{ControlFd, POLLIN, 0};
            if (poll(&p, 1, 0) == 0) {
                song->CatchUp(CatchUpSlice);
                continue;
            }
        }
        TRenderHeader h;
        std::string payload;
        int fd;
        if (!Receive(h, payload, fd))
            _exit(0); // the engine has gone or closed us: nothing is kept
        Tag = h.Arg[2];
        switch (h.Type) {
        case Open: {
            song = std::make_unique<SongRenderer>(rate);
            std::vector<uint8_t> data;
            bool read = ReadMusic(fd, h.Arg[0], h.Arg[1], data, &error);
            if (fd >= 0)
                close(fd);
            if (!read || !song->Open(std::move(data), &error)) {
                SendWarnings(*song);
                song.reset();
                Send(Failed, 0, 0, error);
                break;
            }
            SendWarnings(*song);
            std::string names;
            for (int v = 0; v < song->VoiceCount(); ++v)
                names += song->VoiceName(v) + "\n";
            Send(Opened, song->TrackCount(), song->VoiceCount(), names);
            break;
        }
        case Start:
            if (fd >= 0)
                close(fd);
            if (!song) {
                Send(Failed, 0, 0, "no music is open");
            } else if (!song->Start(h.Arg[0], LevelsOf(payload), &error)) {
                SendWarnings(*song);
                Send(Failed, 0, 0, error);
            } else {
                SendWarnings(*song);
                Send(Started);
            }
            break;
        case Levels:
            if (fd >= 0)
                close(fd);
            if (song)
                song->SetLevels(LevelsOf(payload));
            break;
        case Render: {
            if (fd >= 0)
                close(fd);
            // Block by block, so that the song ends at the end of the block in which it ended.
            const int block = std::max(1, h.Arg[1]);
            const int frames = std::clamp(h.Arg[0], 0, MaxRequestFrames) / block * block;
            const int64_t t0 = Microseconds();
            int done = 0;
            bool ended = !song;
            while (done < frames && !ended) {
                ended = song->Render(samples + static_cast<size_t>(done) * 2, block);
                done += block;
            }
            // The time it took lets the engine size its next requests to the deadline.
            const int took = static_cast<int>(std::min<int64_t>(Microseconds() - t0, INT32_MAX));
            if (song)
                SendWarnings(*song);
            if (inlineSamples)
                SendBytes(Rendered, done, ended ? 1 : 0, samples, static_cast<size_t>(done) * 4, took);
            else
                Send(Rendered, done, ended ? 1 : 0, {}, took);
            break;
        }
        default:
            if (fd >= 0)
                close(fd);
            break;
        }
    }
}
