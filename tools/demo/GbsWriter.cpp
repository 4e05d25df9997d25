// GbsWriter: GBS header, an LR35902 player routine assembled by hand, the song table and streams.
#include "GbsWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int LoadAddress = 0x0400;
constexpr int PointerAddress = 0xC000; // the stream position, kept in work RAM between frames

class Assembler
{
public:
    std::vector<uint8_t> Code;
    int Here() const { return LoadAddress + static_cast<int>(Code.size()); }
    void Emit(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            Code.push_back(static_cast<uint8_t>(b));
    }
    void Emit16(int opcode, int address) { Emit({opcode, address & 0xFF, address >> 8}); }
    // A relative jump whose target is patched later.
    size_t JumpFrom(int opcode)
    {
        Emit({opcode, 0});
        return Code.size() - 1;
    }
    void Land(size_t at)
    {
        Code[at] = static_cast<uint8_t>(Here() - (LoadAddress + static_cast<int>(at) + 1));
    }
    void JumpBack(int opcode, int target) { Emit({opcode, (target - (Here() + 2)) & 0xFF}); }
};

} // namespace

std::vector<uint8_t> BuildGbs(const std::vector<TGbSong>& songs, const std::string& title,
                              const std::string& author, const std::string& copyright)
{
    Assembler a;
    // init: A = song number. HL = table[A]; store it as the stream position.
    const int init = a.Here();
    const size_t tableAt = a.Code.size() + 1;
    a.Emit16(0x21, 0);          // LD HL,table (patched)
    a.Emit({0x87, 0x5F});       // ADD A,A; LD E,A
    a.Emit({0x16, 0x00});       // LD D,0
    a.Emit({0x19});             // ADD HL,DE
    a.Emit({0x2A, 0x66, 0x6F}); // LD A,(HL+); LD H,(HL); LD L,A
    a.Emit({0x7D});
    a.Emit16(0xEA, PointerAddress); // LD (ptr),A
    a.Emit({0x7C});
    a.Emit16(0xEA, PointerAddress + 1);
    a.Emit({0xC9});
    // play: once per frame, write register pairs up to the frame's end mark.
    const int play = a.Here();
    a.Emit16(0xFA, PointerAddress); // LD A,(ptr)
    a.Emit({0x6F});
    a.Emit16(0xFA, PointerAddress + 1);
    a.Emit({0x67});
    const int loop = a.Here();
    a.Emit({0x2A, 0xB7});             // LD A,(HL+); OR A
    size_t toDone = a.JumpFrom(0x28); // JR Z,done
    a.Emit({0xFE, 0x01});             // CP 1
    size_t toJump = a.JumpFrom(0x28); // JR Z,jump
    a.Emit({0x4F, 0x2A, 0xE2});       // LD C,A; LD A,(HL+); LDH (C),A
    a.JumpBack(0x18, loop);
    a.Land(toJump); // jump: HL = the next two bytes
    a.Emit({0x2A, 0x66, 0x6F});
    a.JumpBack(0x18, loop);
    a.Land(toDone); // done: keep the position for the next frame
    a.Emit({0x7D});
    a.Emit16(0xEA, PointerAddress);
    a.Emit({0x7C});
    a.Emit16(0xEA, PointerAddress + 1);
    a.Emit({0xC9});

    // The song table, then the streams. Each stream ends with a jump to its loop point or, for a
    // song that ends, to the frame mark just before the jump, which then repeats as silence.
    const int table = a.Here();
    a.Code[tableAt] = static_cast<uint8_t>(table & 0xFF);
    a.Code[tableAt + 1] = static_cast<uint8_t>(table >> 8);
    size_t tableStart = a.Code.size();
    a.Code.resize(a.Code.size() + songs.size() * 2);
    for (size_t i = 0; i < songs.size(); ++i) {
        const int start = a.Here();
        a.Code[tableStart + 2 * i] = static_cast<uint8_t>(start & 0xFF);
        a.Code[tableStart + 2 * i + 1] = static_cast<uint8_t>(start >> 8);
        a.Code.insert(a.Code.end(), songs[i].Stream.begin(), songs[i].Stream.end());
        a.Emit({0x00});
        int target = songs[i].LoopOffset >= 0 ? start + static_cast<int>(songs[i].LoopOffset) : a.Here() - 1;
        a.Emit16(0x01, target);
    }

    std::vector<uint8_t> file;
    file.reserve(0x70 + a.Code.size());
    file.resize(0x70, 0);
    std::memcpy(file.data(), "GBS", 3);
    file[3] = 1;
    file[4] = static_cast<uint8_t>(songs.size());
    file[5] = 1;
    auto put16 = [&](size_t at, int v) {
        file[at] = static_cast<uint8_t>(v & 0xFF);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(0x06, LoadAddress);
    put16(0x08, init);
    put16(0x0A, play);
    put16(0x0C, 0xFFFE);
    std::memcpy(file.data() + 0x10, title.data(), std::min<size_t>(title.size(), 31));
    std::memcpy(file.data() + 0x30, author.data(), std::min<size_t>(author.size(), 31));
    std::memcpy(file.data() + 0x50, copyright.data(), std::min<size_t>(copyright.size(), 31));
    file.insert(file.end(), a.Code.begin(), a.Code.end());
    return file;
}
