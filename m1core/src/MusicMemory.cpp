// MusicMemory: a memfd, written once and sealed, so that a renderer can map but never change it.
#include "MusicMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

MusicMemory::TRef MusicMemory::Make(const std::vector<uint8_t>& data, std::string* error)
{
    int fd = memfd_create("m1music", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        *error = std::string("memfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = std::string("writing the music memory: ") + std::strerror(errno);
            close(fd);
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        *error = std::string("sealing the music memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return TRef(new MusicMemory(fd, data.size()));
}

MusicMemory::~MusicMemory()
{
    close(FFd);
}
