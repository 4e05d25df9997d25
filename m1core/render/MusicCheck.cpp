// MusicCheck: header and command checks of VGM, GBS and HES data, and VGZ inflation.
#include "MusicCheck.h"

#include "VgmChips.h"

#include <cstring>
#include <zlib.h>

namespace {

uint32_t Le32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
unsigned Le16(const std::vector<uint8_t>& d, size_t at)
{
    return unsigned(d[at]) | unsigned(d[at + 1]) << 8;
}

// Clocks outside these made libgme 0.6.3 assert (SN76489 at 1 Hz and from about 16 MHz) or render
// far slower than real time (YM2612); real hardware runs at 3.58 and 7.67 MHz.
constexpr uint32_t MinClock = 10000;
constexpr uint32_t MaxPsgClock = 8000000;
constexpr uint32_t MaxFmClock = 10000000;
// The top bits of a clock field are flags (bit 30: a second chip of the kind, bit 31: a variant of
// the chip), and libgme leaves them out of the clock: such files play the first chip.
constexpr uint32_t ClockMask = 0x3FFFFFFF;
constexpr uint32_t DualChip = 0x40000000;

std::string Join(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

// Follows the commands exactly as libgme's player reads them (unknown commands by its length
// table), so that every byte it will touch is known to lie inside the file.
struct TVgmWalk
{
    const std::vector<uint8_t>& D;
    // libgme reads samples from byte 0x40 of the file, and seeks from there, until a data block
    // says otherwise (whatever the header's data offset); a data block moves only the seek base.
    // Rips that play their first block without a seek rely on it, as the block usually stands at
    // 0x40: they hear its header bytes first, then its samples.
    uint64_t PcmPos = 0x40;
    uint64_t PcmBase = 0x40;

    // Walks [from, the end mark); waits counts the samples waited; error says what is wrong.
    std::string Walk(uint64_t from, uint64_t* endMark, uint64_t* waits, bool* seeks, bool* reads)
    {
        const uint64_t size = D.size();
        for (uint64_t pos = from; pos < size;) {
            const uint8_t cmd = D[pos];
            uint64_t length = 1;
            if (cmd == 0x66) {
                *endMark = pos;
                return {};
            } else if (cmd == 0x67) {
                if (pos + 7 > size)
                    return "a VGM data block is cut off";
                const uint64_t block = Le32(D, pos + 3);
                if (pos + 7 + block > size)
                    return "a VGM data block runs past the end of the file";
                if (D[pos + 2] == 0x00)
                    PcmBase = pos + 7; // seeks count from here on; the read pointer stays
                length = 7 + block;
            } else if (cmd == 0xE0) {
                if (pos + 5 > size)
                    return "a VGM command is cut off";
                PcmPos = PcmBase + Le32(D, pos + 1);
                if (PcmPos > size)
                    return "a VGM sample seek points past the end of the file";
                *seeks = true;
                length = 5;
            } else if (cmd >= 0x80 && cmd <= 0x8F) {
                if (PcmPos >= size)
                    return "the VGM sample data is read past the end of the file";
                ++PcmPos;
                *reads = true;
                *waits += cmd & 0x0F;
            } else if (cmd >= 0x70 && cmd <= 0x7F) {
                *waits += (cmd & 0x0F) + 1;
            } else if (cmd == 0x61) {
                length = 3;
                if (pos + 3 <= size)
                    *waits += Le16(D, pos + 1);
            } else if (cmd == 0x62 || cmd == 0x63) {
                *waits += cmd == 0x62 ? 735 : 882;
            } else if (cmd == 0x64) {
                // libgme versions disagree about its length; no safe reading exists.
                return "the VGM data holds a command this engine does not play";
            } else if ((cmd >= 0x30 && cmd <= 0x50)) {
                length = 2;
            } else if ((cmd >= 0x51 && cmd <= 0x5F) || (cmd >= 0xA0 && cmd <= 0xBF)) {
                length = 3;
            } else if (cmd >= 0xC0 && cmd <= 0xDF) {
                length = 4;
            } else if (cmd >= 0xE1) {
                length = 5;
            } // everything else, the DAC stream commands 0x90..0x95 included, is one byte to libgme
            if (pos + length > size)
                return "a VGM command is cut off";
            pos += length;
        }
        return "the VGM data has no end mark";
    }
};

std::string CheckVgm(const std::vector<uint8_t>& d, std::vector<std::string>& warnings)
{
    if (d.size() < 0x40)
        return "the VGM header is cut off";
    const uint64_t size = d.size();
    const uint32_t version = Le32(d, 0x08);
    uint64_t dataStart = 0x40;
    if (version >= 0x150 && Le32(d, 0x34) != 0)
        dataStart = 0x34 + uint64_t(Le32(d, 0x34));
    if (dataStart >= size)
        return "the VGM data offset points past the end of the file";
    uint64_t loop = 0;
    if (Le32(d, 0x1C) != 0) {
        loop = 0x1C + uint64_t(Le32(d, 0x1C));
        if (loop < dataStart || loop >= size)
            return "the VGM loop offset points outside the music data";
    }
    if (Le32(d, 0x14) != 0 && 0x14 + uint64_t(Le32(d, 0x14)) >= size)
        return "the VGM tag offset points past the end of the file";

    // Chips: libgme emulates the SN76489 and the YM2612 (before version 1.10 the YM2413 field
    // names the FM chip, which libgme then takes for a YM2612 when it sees its commands).
    const uint32_t psgField = Le32(d, 0x0C);
    const uint32_t fmField = version >= 0x110 ? (dataStart >= 0x30 ? Le32(d, 0x2C) : 0) : Le32(d, 0x10);
    const uint32_t psg = psgField & ClockMask, fm = fmField & ClockMask;
    // A field whose clock bits are all 0 still starts the chip in libgme: at 0 Hz it asserts.
    if (psg > MaxPsgClock || (psgField != 0 && psg < MinClock))
        return "the VGM gives the SN76489 an impossible clock of " + std::to_string(psg) + " Hz";
    if (fm > MaxFmClock || (fmField != 0 && fm < MinClock))
        return "the VGM gives the YM2612 an impossible clock of " + std::to_string(fm) + " Hz";
    // libgme emulates one chip of each kind and passes over the second chip's commands.
    const bool secondPsg = psgField & DualChip, secondFm = version >= 0x110 && (fmField & DualChip);
    if (secondPsg || secondFm)
        warnings.push_back(std::string("the VGM has a second ") +
                           (secondPsg && secondFm ? "SN76489 and a second YM2612"
                            : secondPsg           ? "SN76489"
                                                  : "YM2612") +
                           ", which this engine cannot emulate; that part of the music is not heard");
    std::vector<std::string> others;
    for (const TVgmChip& chip : VgmChipsNotEmulated) {
        if (chip.Offset == 0x10 && version < 0x110)
            continue;
        if (chip.Offset + 4 <= dataStart && Le32(d, chip.Offset) != 0)
            others.push_back(chip.Name);
    }
    if (psgField == 0 && fmField == 0)
        return others.empty() ? "the VGM names no sound chip"
                              : "the VGM uses only chips this engine cannot emulate (" + Join(others) + ")";
    if (!others.empty())
        warnings.push_back("the VGM also uses " + Join(others) + ", which this engine cannot emulate; " +
                           "that part of the music is not heard");

    TVgmWalk walk{d};
    uint64_t endMark = 0, waits = 0;
    bool seeks = false, reads = false;
    if (std::string e = walk.Walk(dataStart, &endMark, &waits, &seeks, &reads); !e.empty())
        return e;
    if (loop != 0) {
        if (loop > endMark)
            return "the VGM loop offset points outside the music data";
        // The loop is played again and again: it must move time on, and its sample reads must be
        // the same on every pass (a second pass shows it).
        uint64_t loopEnd = 0, loopWaits = 0;
        bool loopSeeks = false, loopReads = false;
        if (std::string e = walk.Walk(loop, &loopEnd, &loopWaits, &loopSeeks, &loopReads); !e.empty())
            return e;
        if (loopWaits == 0)
            return "the VGM loop makes no progress (it holds no wait)";
        if (loopReads && !loopSeeks)
            return "the VGM loop reads sample data without seeking, further on every pass";
    }
    return {};
}

// libgme's Game Boy CPU runs wherever the header sends it; addresses outside the cartridge area
// and a stack outside RAM have crashed it.
std::string CheckGbs(const std::vector<uint8_t>& d)
{
    if (d.size() <= 0x70)
        return "the GBS header is cut off";
    const unsigned load = Le16(d, 0x06), init = Le16(d, 0x08), play = Le16(d, 0x0A), stack = Le16(d, 0x0C);
    auto inRom = [](unsigned a) { return a >= 0x400 && a < 0x8000; };
    if (!inRom(load) || !inRom(init) || !inRom(play) || load + (d.size() - 0x70) > 0x8000)
        return "the GBS load, init or play address lies outside the cartridge area";
    if (!((stack > 0xC000 && stack <= 0xE000) || (stack > 0xFF80 && stack <= 0xFFFF)))
        return "the GBS stack pointer lies outside RAM";
    if (d[4] == 0)
        return "the GBS file holds no song";
    return {};
}

// HES: the data block's size and address must describe bytes the file holds and the HuC6280 can
// address (libgme maps a 1 MB ROM space).
std::string CheckHes(const std::vector<uint8_t>& d)
{
    if (d.size() < 0x20)
        return "the HES header is cut off";
    if (std::memcmp(d.data() + 0x10, "DATA", 4) != 0)
        return "the HES data block is missing";
    const uint64_t size = Le32(d, 0x14), addr = Le32(d, 0x18);
    if (size > d.size() - 0x20)
        return "the HES data block is larger than the file";
    if (addr >= (1u << 20) || addr + size > (1u << 20))
        return "the HES data block lies outside the ROM space";
    return {};
}

} // namespace

bool InflateGzip(std::vector<uint8_t>& data, uint64_t maxBytes, std::string* error)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        *error = "the VGZ data cannot be inflated";
        return false;
    }
    std::vector<uint8_t> out;
    z.next_in = data.data();
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= maxBytes) {
            inflateEnd(&z);
            *error = "the VGZ data inflates to more than " + std::to_string(maxBytes >> 20) + " MB";
            return false;
        }
        size_t have = out.size();
        out.resize(std::min<uint64_t>(maxBytes, have + (1u << 16) + have));
        z.next_out = out.data() + have;
        z.avail_out = static_cast<uInt>(out.size() - have);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        *error = "the VGZ data is damaged";
        return false;
    }
    data.swap(out);
    return true;
}

TMusicCheck CheckMusic(const std::vector<uint8_t>& d)
{
    TMusicCheck result;
    if (d.size() < 4) {
        result.Error = "the music data is too short";
        return result;
    }
    if (std::memcmp(d.data(), "Vgm ", 4) == 0)
        result.Error = CheckVgm(d, result.Warnings);
    else if (std::memcmp(d.data(), "GBS", 3) == 0)
        result.Error = CheckGbs(d);
    else if (std::memcmp(d.data(), "HESM", 4) == 0)
        result.Error = CheckHes(d);
    return result;
}
