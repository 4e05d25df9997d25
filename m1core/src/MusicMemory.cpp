// MusicMemory: a memfd, written once and sealed, so that a renderer can map but never change it.
#include "MusicMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Lays the files out at page-aligned offsets in one memfd, sized once here; Write then fills each
// file's room with pwrite, and Seal freezes the whole. The order matters, since a sealed memfd
// refuses further writes. Indexes follow the order of the sizes given here and are not
// range-checked. The object owns the descriptor, which its destructor closes.
std::unique_ptr<MusicMemory> MusicMemory::Make(const std::vector<uint64_t>& sizes, std::string* error)
{
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    std::vector<TFile> files;
    uint64_t end = 0;
    for (uint64_t size : sizes) {
        files.push_back({end, size});
        // Rounds up to whole pages: with 4096-byte pages, 5000 bytes take 8192, so the next file
        // starts 8192 further on. An empty file takes no room and shares its offset with the next
        // one.
        end += (size + page - 1) / page * page;
    }
    int fd = memfd_create("m1music", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        *error = std::string("memfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    if (ftruncate(fd, static_cast<off_t>(end)) != 0) {
        *error = std::string("sizing the music memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<MusicMemory>(new MusicMemory(fd, std::move(files)));
}

bool MusicMemory::Write(size_t index, const std::vector<uint8_t>& data, std::string* error)
{
    TFile& file = FFiles[index];
    if (data.size() > file.Size) {
        *error = "the music is larger than its room";
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n =
            pwrite(FFd, data.data() + done, data.size() - done, static_cast<off_t>(file.Offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = std::string("writing the music memory: ") + std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // From here File() gives the true length, which may be less than the room reserved; the
    // offsets of later files do not move.
    file.Size = data.size();
    return true;
}

bool MusicMemory::Seal(std::string* error)
{
    if (fcntl(FFd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        *error = std::string("sealing the music memory: ") + std::strerror(errno);
        return false;
    }
    return true;
}

MusicMemory::~MusicMemory()
{
    close(FFd);
}
