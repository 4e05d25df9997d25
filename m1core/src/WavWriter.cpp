// WavWriter: PCM WAV output whose RIFF sizes always match the file on disk.
#include "WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF, p[2] = (v >> 16) & 0xFF, p[3] = v >> 24;
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = v & 0xFF, p[1] = v >> 8;
}

constexpr uint32_t HeaderBytes = 44;
// RIFF sizes are 32-bit: a file stops growing before they would wrap.
constexpr uint32_t MaxDataBytes = 0xFFFFFFFFu - HeaderBytes;

} // namespace

bool WavWriter::Open(const std::string& path, int rate, std::string* error)
{
    Close();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Only a regular file is logged to. The path is looked at before it is opened, so that a device
    // is not even opened, and the opened file again, in case the path changed in between. Opening
    // does not wait: a pipe without a reader is refused at once, one with a reader by the check.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail("it is not a regular file");
    // Nor through a link: the player claims each name as a new empty file, so a link found here
    // took its place since, and writing through it would empty whatever it leads to.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (fd < 0)
        return fail(errno == ENXIO ? "it is not a regular file" : std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    // In a folder others may write to, a file of another user's put in the claim's place is
    // theirs to keep: it is never emptied or written.
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail("the file belongs to another user");
    }
    // Emptied only now that it is known to be a plain file.
    if (::ftruncate(fd, 0) != 0) {
        int code = errno;
        ::close(fd);
        return fail(std::strerror(code));
    }
    FFd = fd;
    FPath = path;
    FDataBytes = 0;
    FFailed = false;
    uint8_t h[HeaderBytes];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, 2);
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, 0);
    if (!WriteAll(h, sizeof h)) {
        std::string why = std::strerror(errno);
        // Not a WAV file without its whole header: leave it empty rather than half a header.
        if (::ftruncate(fd, 0) != 0)
            why += "; the file is left incomplete";
        ::close(fd);
        FFd = -1;
        return fail(why);
    }
    return true;
}

bool WavWriter::WriteAll(const uint8_t* data, uint32_t size)
{
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = ::write(FFd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<uint32_t>(n);
    }
    return true;
}

void WavWriter::Write(const int16_t* samples, int frames)
{
    if (FFd < 0)
        return;
    uint32_t bytes = static_cast<uint32_t>(frames) * 4;
    if (bytes > MaxDataBytes - FDataBytes)
        bytes = (MaxDataBytes - FDataBytes) & ~3u;
    uint8_t buf[4096];
    const uint8_t* src = reinterpret_cast<const uint8_t*>(samples);
    uint32_t done = 0;
    while (done < bytes) {
        uint32_t chunk = std::min<uint32_t>(bytes - done, sizeof buf);
        // WAV is little-endian whatever the machine.
        for (uint32_t i = 0; i < chunk; i += 2) {
            int16_t v;
            std::memcpy(&v, src + done + i, 2);
            Put16(buf + i, static_cast<uint16_t>(v));
        }
        if (!WriteAll(buf, chunk)) {
            std::fprintf(stderr, "m1: writing %s failed: %s; the rest of the song is not logged\n",
                         FPath.c_str(), std::strerror(errno));
            FFailed = true;
            Close();
            return;
        }
        done += chunk;
        FDataBytes += chunk;
    }
}

void WavWriter::Close()
{
    if (FFd < 0)
        return;
    bool ok = true;
    int code = 0;
    auto check = [&](bool done) {
        if (!done && ok)
            ok = false, code = errno;
    };
    if (FFailed) {
        // What reached the disk decides; a part of a frame at the end is cut off.
        struct stat st;
        if (::fstat(FFd, &st) == 0 && st.st_size >= static_cast<off_t>(HeaderBytes))
            FDataBytes = static_cast<uint32_t>(
                std::min<uint64_t>(static_cast<uint64_t>(st.st_size) - HeaderBytes, MaxDataBytes));
        FDataBytes &= ~3u;
        check(::ftruncate(FFd, HeaderBytes + FDataBytes) == 0);
    }
    // The sizes are written in place: the file does not grow, so this works on a full disk too.
    uint8_t size[4];
    Put32(size, 36 + FDataBytes);
    check(::pwrite(FFd, size, 4, 4) == 4);
    Put32(size, FDataBytes);
    check(::pwrite(FFd, size, 4, 40) == 4);
    check(::close(FFd) == 0);
    FFd = -1;
    // After a failed write its message was the one; otherwise this is the first trouble to report.
    if (!ok && !FFailed)
        std::fprintf(stderr, "m1: closing %s failed: %s\n", FPath.c_str(), std::strerror(code));
}
