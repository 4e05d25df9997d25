// RomArchive: ROM set ZIP reading with libzip.
#include "RomArchive.h"

#include <cstring>
#include <zip.h>

RomArchive::~RomArchive()
{
    if (FZip)
        zip_discard(FZip);
}

bool RomArchive::Open(const std::string& path, std::string* error)
{
    int code = 0;
    FZip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!FZip) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        if (error)
            *error = zip_error_strerror(&err);
        zip_error_fini(&err);
        return false;
    }
    return true;
}

int64_t RomArchive::Find(uint32_t crc, const std::string& name) const
{
    if (!FZip)
        return -1;
    zip_int64_t count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(FZip, i, 0, &st) != 0)
            continue;
        if (crc != 0) {
            if ((st.valid & ZIP_STAT_CRC) && st.crc == crc)
                return i;
        } else if ((st.valid & ZIP_STAT_NAME) && name == st.name) {
            return i;
        }
    }
    return -1;
}

uint32_t RomArchive::EntryCrc(int64_t index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!FZip || zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_CRC))
        return 0;
    return st.crc;
}

uint64_t RomArchive::EntrySize(int64_t index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!FZip || zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

bool RomArchive::Read(int64_t index, uint64_t maxSize, std::vector<uint8_t>& out, std::string* error) const
{
    out.clear();
    uint64_t size = EntrySize(index);
    if (size > maxSize) {
        if (error)
            *error = "the file is too large";
        return false;
    }
    zip_file_t* file = zip_fopen_index(FZip, index, 0);
    if (!file) {
        if (error)
            *error = zip_strerror(FZip);
        return false;
    }
    out.resize(size);
    uint64_t done = 0;
    bool ok = true;
    while (done < size) {
        zip_int64_t n = zip_fread(file, out.data() + done, size - done);
        if (n <= 0) {
            ok = false;
            if (error)
                *error = n < 0 ? zip_file_strerror(file) : "the compressed data ends early";
            break;
        }
        done += static_cast<uint64_t>(n);
    }
    // A short or damaged stream shows up here as well, through the CRC check at the end.
    if (ok) {
        char extra;
        if (zip_fread(file, &extra, 1) < 0) {
            ok = false;
            if (error)
                *error = zip_file_strerror(file);
        }
    }
    zip_fclose(file);
    if (!ok)
        out.clear();
    return ok;
}
