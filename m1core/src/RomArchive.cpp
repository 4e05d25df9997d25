// RomArchive: ROM set ZIP reading with libzip.
#include "RomArchive.h"

#include <array>
#include <cstring>
#include <zip.h>

namespace {

// The CRC-32 that ZIP uses, one table step per byte; "123456789" gives CBF43926 and empty data
// gives 0. The table is built once, on the first call, and C++ makes that initialisation
// thread-safe.
uint32_t Crc32(const std::vector<uint8_t>& data)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace

RomArchive::~RomArchive()
{
    // Closes the archive without writing anything back.
    if (FZip)
        zip_discard(FZip);
}

bool RomArchive::Open(const std::string& path, std::string* error)
{
    int code = 0;
    // ZIP_CHECKCONS refuses an archive whose headers contradict each other. On failure FZip stays
    // null, which the other methods test, so they answer -1, 0 or false.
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
        // A crc of 0 stands for "not known" and switches to an exact match by name; otherwise the
        // name is ignored, so a renamed file is still found. The first match wins, and entries
        // whose details cannot be read are skipped.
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
    // The 0 for a missing CRC is the same value that makes Find go by name.
    if (!FZip || zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_CRC))
        return 0;
    return st.crc;
}

uint64_t RomArchive::EntrySize(int64_t index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // 0 means either an empty entry or a size that cannot be told.
    if (!FZip || zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

bool RomArchive::Read(int64_t index, uint64_t maxSize, std::vector<uint8_t>& out, std::string* error) const
{
    out.clear();
    // Each failure goes through here, so out is left empty and no half-read data reaches the
    // caller.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        out.clear();
        return false;
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (!FZip || zip_stat_index(FZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(FZip ? zip_strerror(FZip) : "the archive is not open");
    // Tested before the resize, so the size the archive states cannot make this allocate more than
    // maxSize.
    if (st.size > maxSize)
        return fail("the file is too large");
    zip_file_t* file = zip_fopen_index(FZip, index, 0);
    if (!file)
        return fail(zip_strerror(FZip));
    out.resize(st.size);
    std::string why;
    uint64_t done = 0;
    // zip_fread may return less than asked for, so the loop goes on from done; 0 before the stated
    // size means the stream was too short. An empty entry skips the loop and goes straight to the
    // end check.
    while (done < st.size && why.empty()) {
        zip_int64_t n = zip_fread(file, out.data() + done, st.size - done);
        if (n <= 0)
            why = n < 0 ? zip_file_strerror(file) : "the compressed data ends early";
        else
            done += static_cast<uint64_t>(n);
    }
    // libzip checks the CRC-32 only when a read reaches the end of the stream, so one read more must
    // find that end. A stream that goes on is refused at its first extra byte, never read further.
    if (why.empty()) {
        char extra;
        zip_int64_t n = zip_fread(file, &extra, 1);
        if (n < 0)
            why = zip_file_strerror(file);
        else if (n > 0)
            why = "it holds more data than its size " + std::to_string(st.size);
    }
    // The error text was copied into why beforehand, since the text from zip_file_strerror belongs
    // to the file closed here.
    zip_fclose(file);
    // Our own check as well: what is kept is what the archive's CRC-32 vouches for, whatever libzip does.
    if (why.empty() && (st.valid & ZIP_STAT_CRC) && Crc32(out) != st.crc)
        why = "its data does not match its CRC-32";
    return why.empty() ? true : fail(why);
}
