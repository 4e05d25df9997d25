// MusicFixtures: hand-assembled players that set every voice of the sound chip going, wrapped in the
// headers of their formats.
#include "MusicFixtures.h"

#include <cstring>

namespace {

using TBytes = std::vector<uint8_t>;

void Put16(TBytes& v, size_t at, unsigned x)
{
    v[at] = static_cast<uint8_t>(x), v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(TBytes& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void Append(TBytes& v, const TBytes& more)
{
    v.insert(v.end(), more.begin(), more.end());
}
// 6502: LDA #value; STA address.
TBytes Store(uint8_t value, unsigned address)
{
    return {0xA9, value, 0x8D, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
}

// 6502: a play routine's usual work, about 8,800 cycles a frame (a third of an NES frame): twice
// 256 passes of load, add and store over a table in RAM at page from, written to page to.
TBytes TableLoop6502(uint8_t counter, uint8_t from, uint8_t to)
{
    return {0xA2, 0x02,          // ldx #2
            0xA0, 0x00,          // outer: ldy #0
            0xB9, 0x00,    from, // inner: lda from*256,y
            0x65, counter,       // adc counter
            0x99, 0x00,    to,   // sta to*256,y
            0x88, 0xD0,    0xF5, // dey; bne inner
            0xCA, 0xD0,    0xF0, // dex; bne outer
            0x60};               // rts
}

TBytes Nsf(bool busy = false)
{
    TBytes v(0x80, 0);
    std::memcpy(v.data(), "NESM\x1a", 5);
    v[5] = 1, v[6] = 1, v[7] = 1;
    Put16(v, 0x08, 0x8000);
    Put16(v, 0x0A, 0x8000);
    Put16(v, 0x0C, 0x8100);
    Put16(v, 0x6E, 16666);
    TBytes code;
    const unsigned regs[][2] = {{0x4015, 0x0F}, {0x4000, 0xBF}, {0x4002, 0xFD}, {0x4003, 0x00},
                                {0x4004, 0xBF}, {0x4006, 0xA9}, {0x4007, 0x00}, {0x4008, 0xFF},
                                {0x400A, 0x7F}, {0x400B, 0x01}, {0x400C, 0x3F}, {0x400E, 0x05},
                                {0x400F, 0x00}};
    for (auto [reg, value] : regs)
        Append(code, Store(static_cast<uint8_t>(value), reg));
    code.push_back(0x60); // rts
    code.resize(0x100, 0xEA);
    if (!busy) {
        Append(code, {0xE6, 0x00, 0xA5, 0x00, 0x8D, 0x06, 0x40, 0x60}); // play: a sweep on square 2
    } else {
        // play: every voice's pitch and the squares' volumes move every frame, then the table work.
        Append(code, {0xE6, 0x00, 0xA5, 0x00, 0x8D, 0x02, 0x40, 0x49, 0xFF, 0x8D, 0x06, 0x40});
        Append(code, {0xA5, 0x00, 0x29, 0x0F, 0x09, 0xB0, 0x8D, 0x00, 0x40, 0x8D, 0x04, 0x40});
        Append(code, {0xA5, 0x00, 0x8D, 0x0A, 0x40, 0x29, 0x0F, 0x8D, 0x0E, 0x40});
        Append(code, TableLoop6502(0x00, 0x02, 0x03));
    }
    Append(v, code);
    return v;
}

TBytes Sap(bool busy = false)
{
    std::string header =
        "SAP\r\nAUTHOR \"Ostrel\"\r\nNAME \"Bench\"\r\nDATE \"2026\"\r\nTYPE B\r\nINIT 2000\r\n"
        "PLAYER 2040\r\n";
    TBytes v(header.begin(), header.end());
    TBytes code;
    Append(code, Store(0x00, 0xD208));
    Append(code, Store(0x03, 0xD20F));
    for (int ch = 0; ch < 4; ++ch) {
        Append(code, Store(static_cast<uint8_t>(0x40 + 0x18 * ch), 0xD200 + 2 * ch));
        Append(code, Store(0xAF, 0xD201 + 2 * ch));
    }
    code.push_back(0x60);
    code.resize(0x40, 0xEA);
    if (!busy) {
        Append(code, {0xE6, 0x80, 0xA5, 0x80, 0x8D, 0x00, 0xD2, 0x60});
    } else {
        // Every channel's pitch and the first one's volume move every frame, then the table work.
        Append(code, {0xE6, 0x80, 0xA5, 0x80, 0x8D, 0x00, 0xD2, 0x49, 0xFF, 0x8D, 0x02, 0xD2});
        Append(code, {0x4A, 0x8D, 0x04, 0xD2, 0x4A, 0x8D, 0x06, 0xD2});
        Append(code, {0xA5, 0x80, 0x29, 0x0F, 0x09, 0xA0, 0x8D, 0x01, 0xD2});
        Append(code, TableLoop6502(0x80, 0x04, 0x05));
    }
    Append(v, {0xFF, 0xFF, 0x00, 0x20});
    unsigned end = 0x2000 + static_cast<unsigned>(code.size()) - 1;
    Append(v, {static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8)});
    Append(v, code);
    return v;
}

// Z80 for the AY: select a register through one port, write it through another.
TBytes AyWrites(bool spectrum)
{
    const uint8_t writes[][2] = {{7, 0x38}, {0, 0xFD}, {1, 0},  {2, 0xA9}, {3, 0},
                                 {4, 0x40}, {5, 1},    {8, 15}, {9, 15},   {10, 15}};
    TBytes code;
    for (auto [reg, value] : writes) {
        if (spectrum) // ld bc,0xfffd; ld a,reg; out (c),a; ld b,0xbf; ld a,value; out (c),a
            Append(code, {0x01, 0xFD, 0xFF, 0x3E, reg, 0xED, 0x79, 0x06, 0xBF, 0x3E, value, 0xED, 0x79});
        else // ld a,reg; out (0xa0),a; ld a,value; out (0xa1),a
            Append(code, {0x3E, reg, 0xD3, 0xA0, 0x3E, value, 0xD3, 0xA1});
    }
    return code;
}

// Z80: a play routine's usual work: the frame counter moves three pitches and a volume of the AY
// (written as the machine's ports want, spectrum or MSX), then about 11,000 T-states (a sixth of a
// frame) of load, add and store over a table in RAM.
TBytes PlayZ80(bool spectrum, bool scc)
{
    TBytes code = {0x21, 0x00, 0xC0, 0x34, 0x7E, 0x5F}; // ld hl,0xc000; inc (hl); ld a,(hl); ld e,a
    auto write = [&](uint8_t reg) {                     // the value in a
        if (spectrum) // ld d,a; ld bc,0xfffd; ld a,reg; out (c),a; ld b,0xbf; ld a,d; out (c),a
            Append(code, {0x57, 0x01, 0xFD, 0xFF, 0x3E, reg, 0xED, 0x79, 0x06, 0xBF, 0x7A, 0xED, 0x79});
        else // ld d,a; ld a,reg; out (0xa0),a; ld a,d; out (0xa1),a
            Append(code, {0x57, 0x3E, reg, 0xD3, 0xA0, 0x7A, 0xD3, 0xA1});
    };
    write(0);
    Append(code, {0x7B, 0xEE, 0xFF}); // ld a,e; xor 0xff
    write(2);
    Append(code, {0x7B, 0x0F}); // ld a,e; rrca
    write(4);
    Append(code, {0x7B, 0xE6, 0x0F}); // ld a,e; and 15
    write(8);
    if (scc)
        Append(code, {0x7B, 0x32, 0x80, 0x98}); // ld a,e; ld (0x9880),a: the SCC's first pitch
    // ld hl,0xc100; ld de,0xc200; ld b,0 (256 passes); loop: ld a,(hl); add a,e; ld (de),a; inc hl;
    // inc de; djnz loop; ret
    Append(code,
           {0x21, 0x00, 0xC1, 0x11, 0x00, 0xC2, 0x06, 0x00, 0x7E, 0x83, 0x12, 0x23, 0x13, 0x10, 0xF9, 0xC9});
    return code;
}

TBytes Kss(bool busy = false)
{
    TBytes v(0x10, 0);
    std::memcpy(v.data(), "KSCC", 4);
    TBytes code = AyWrites(false);
    // SCC: a square wave in channel 1's table, a pitch, full volume, channel on.
    Append(code, {0x3E, 0x3F, 0x32, 0x00, 0x90});                                     // SCC on
    Append(code, {0x21, 0x00, 0x98, 0x06, 0x20});                                     // ld hl,0x9800; ld b,32
    Append(code, {0x78, 0xE6, 0x10, 0x87, 0x87, 0xD6, 0x20, 0x77, 0x23, 0x10, 0xF5}); // +-32, 32 times
    Append(code, {0x3E, 0xFD, 0x32, 0x80, 0x98, 0x3E, 0x00, 0x32, 0x81, 0x98,
                  0x3E, 0x0F, 0x32, 0x8A, 0x98, 0x3E, 0x01, 0x32, 0x8F, 0x98});
    code.push_back(0xC9); // ret
    code.resize(0x100, 0x00);
    if (busy)
        Append(code, PlayZ80(false, true));
    else
        code.push_back(0xC9); // play: ret
    Put16(v, 0x04, 0x0100);
    Put16(v, 0x06, static_cast<unsigned>(code.size()));
    Put16(v, 0x08, 0x0100);
    Put16(v, 0x0A, 0x0200);
    Append(v, code);
    return v;
}

// ZXAYEMUL: big-endian fields and pointers relative to where they are stored.
TBytes Ay(bool busy = false)
{
    TBytes v(0x14, 0);
    std::memcpy(v.data(), "ZXAYEMUL", 8);
    auto be16 = [&](size_t at, unsigned x) {
        v[at] = static_cast<uint8_t>(x >> 8), v[at + 1] = static_cast<uint8_t>(x);
    };
    auto pointTo = [&](size_t at, size_t target) { be16(at, static_cast<unsigned>(target - at) & 0xFFFF); };
    // 0x0C author, 0x0E misc: both point at one empty string; 0x12 the songs structure.
    const size_t text = v.size();
    v.push_back(0);
    pointTo(0x0C, text);
    pointTo(0x0E, text);
    const size_t songs = v.size();
    v.resize(songs + 4, 0);
    pointTo(0x12, songs);
    pointTo(songs, text);
    const size_t data = v.size();
    v.resize(data + 14, 0);
    pointTo(songs + 2, data);
    v[data] = 0, v[data + 1] = 1, v[data + 2] = 2, v[data + 3] = 3;
    be16(data + 4, 0); // length: unknown
    be16(data + 6, 0); // fade
    const size_t points = v.size();
    v.resize(points + 6, 0);
    pointTo(data + 10, points);
    be16(points, 0xF000);     // stack
    be16(points + 2, 0x8000); // init
    be16(points + 4, 0x8100); // interrupt
    const size_t blocks = v.size();
    v.resize(blocks + 8, 0);
    pointTo(data + 12, blocks);
    TBytes code = AyWrites(true);
    code.push_back(0xC9);
    code.resize(0x100, 0x00);
    if (busy)
        Append(code, PlayZ80(true, false));
    else
        code.push_back(0xC9);
    be16(blocks, 0x8000);
    be16(blocks + 2, static_cast<unsigned>(code.size()));
    const size_t body = v.size();
    Append(v, code);
    pointTo(blocks + 4, body);
    // blocks + 6: address 0 ends the list
    return v;
}

TBytes Hes(bool busy = false)
{
    TBytes v(0x20, 0);
    std::memcpy(v.data(), "HESM", 4);
    Put16(v, 0x06, 0xE000);
    const uint8_t banks[8] = {0xFF, 0xF8, 0, 0, 0, 0, 0, 0};
    std::memcpy(v.data() + 8, banks, 8);
    std::memcpy(v.data() + 0x10, "DATA", 4);
    TBytes code;
    for (int ch = 0; ch < 6; ++ch) {
        Append(code, Store(static_cast<uint8_t>(ch), 0x0800));
        Append(code, Store(0x00, 0x0804));
        Append(code, {0xA2, 0x20, 0x8A, 0x29, 0x1F, 0x8D, 0x06, 0x08, 0xCA, 0xD0, 0xF7}); // a saw wave
        Append(code, Store(0xFF, 0x0801));
        Append(code, Store(0xFF, 0x0805));
        Append(code, Store(static_cast<uint8_t>(0x80 + 0x20 * ch), 0x0802));
        Append(code, Store(0x01, 0x0803));
        Append(code, Store(0x9F, 0x0804));
    }
    if (busy) {
        // The video chip's frame interrupt calls the player: its control register 5 asks for it,
        // the interrupt mask lets only it through.
        Append(code, Store(0x05, 0x0000));
        Append(code, Store(0x08, 0x0002));
        Append(code, Store(0x05, 0x1402));
        code.push_back(0x58); // cli
    }
    code.push_back(0x60);
    if (busy) {
        const unsigned handler = 0xE000 + static_cast<unsigned>(code.size());
        // Acknowledge the interrupt, move the first two channels' pitches with the frame counter,
        // then twice 256 passes of load, add and store (about 9,000 cycles), and return.
        Append(code, {0xAD, 0x00, 0x00, 0xEE, 0x00, 0x20, 0xAD, 0x00, 0x20});
        Append(code, {0xA2, 0x00, 0x8E, 0x00, 0x08, 0x8D, 0x02, 0x08});
        Append(code, {0x49, 0xFF, 0xA2, 0x01, 0x8E, 0x00, 0x08, 0x8D, 0x02, 0x08});
        Append(code, {0xA2, 0x02,       // ldx #2
                      0xA0, 0x00,       // outer: ldy #0
                      0xB9, 0x00, 0x21, // inner: lda $2100,y
                      0x6D, 0x00, 0x20, // adc $2000
                      0x99, 0x00, 0x22, // sta $2200,y
                      0x88, 0xD0, 0xF4, // dey; bne inner
                      0xCA, 0xD0, 0xEF, // dex; bne outer
                      0x40});           // rti
        code.resize(0x2000, 0x00);
        Put16(code, 0x1FF8, handler); // the frame interrupt's vector, seen at 0xFFF8
    }
    Put32(v, 0x14, static_cast<uint32_t>(code.size()));
    Put32(v, 0x18, 0);
    Append(v, code);
    return v;
}

TBytes Spc()
{
    TBytes v(0x10200, 0);
    std::memcpy(v.data(), "SNES-SPC700 Sound File Data v0.30\x1a\x1a", 35);
    v[0x23] = 27, v[0x24] = 30;
    Put16(v, 0x25, 0x0200); // PC
    v[0x2B] = 0xEF;         // SP
    uint8_t* ram = v.data() + 0x100;
    // Key on voice 0 through the DSP, then wait for ever.
    const uint8_t code[] = {0x8F, 0x4C, 0xF2, 0x8F, 0x01, 0xF3, 0x2F, 0xFE};
    std::memcpy(ram + 0x200, code, sizeof code);
    ram[0x300] = 0x00, ram[0x301] = 0x04, ram[0x302] = 0x00, ram[0x303] = 0x04; // sample 0 at 0x400
    const uint8_t brr[] = {0xC3, 0x77, 0x77, 0x77, 0x77, 0x99, 0x99, 0x99, 0x99};
    std::memcpy(ram + 0x400, brr, sizeof brr);
    uint8_t* dsp = v.data() + 0x10100;
    dsp[0x00] = 0x7F, dsp[0x01] = 0x7F, dsp[0x03] = 0x10, dsp[0x07] = 0x7F;
    dsp[0x0C] = 0x7F, dsp[0x1C] = 0x7F, dsp[0x6C] = 0x20, dsp[0x5D] = 0x03, dsp[0x6D] = 0x80;
    return v;
}

TBytes Gym()
{
    TBytes v(0x1AC, 0);
    std::memcpy(v.data(), "GYMX", 4);
    auto fm = [&](uint8_t reg, uint8_t value) { Append(v, {0x01, reg, value}); };
    fm(0x22, 0x00);
    fm(0xB0, 0x07);
    fm(0xB4, 0xC0);
    for (uint8_t op : {0x00, 0x04, 0x08, 0x0C}) {
        fm(0x30 + op, 0x01), fm(0x40 + op, 0x10), fm(0x50 + op, 0x1F), fm(0x60 + op, 0x05);
        fm(0x70 + op, 0x02), fm(0x80 + op, 0x27);
    }
    fm(0xA4, 0x22);
    fm(0xA0, 0x69);
    Append(v, {0x03, 0x8F, 0x03, 0x0F, 0x03, 0x92}); // the PSG's first voice too
    for (int s = 0; s < 600; ++s) {
        fm(0x28, 0xF0);
        for (int f = 0; f < 45; ++f)
            v.push_back(0x00);
        fm(0x28, 0x00);
        for (int f = 0; f < 15; ++f)
            v.push_back(0x00);
    }
    return v;
}

// Game Boy: all four voices set going; the play routine moves their pitches every frame and then
// does some 11,000 cycles of load, add and store over a table in work RAM.
TBytes BusyGbs()
{
    TBytes v(0x70, 0);
    std::memcpy(v.data(), "GBS", 3);
    v[3] = 1, v[4] = 1, v[5] = 1;
    TBytes code;
    auto reg = [&](uint8_t r, uint8_t value) { Append(code, {0x3E, value, 0xE0, r}); }; // ld a,n; ldh (r),a
    reg(0x26, 0x80);
    reg(0x24, 0x77);
    reg(0x25, 0xFF);
    for (uint8_t r = 0x30; r < 0x40; ++r) // the wave: a ramp
        reg(r, static_cast<uint8_t>((r - 0x30) * 0x11));
    const uint8_t voices[][2] = {{0x11, 0x80}, {0x12, 0xF0}, {0x13, 0x00}, {0x14, 0x87},
                                 {0x16, 0x80}, {0x17, 0xF0}, {0x18, 0x80}, {0x19, 0x87},
                                 {0x1A, 0x80}, {0x1B, 0x00}, {0x1C, 0x20}, {0x1D, 0x00},
                                 {0x1E, 0x87}, {0x21, 0xF0}, {0x22, 0x55}, {0x23, 0x80}};
    for (auto [r, value] : voices)
        reg(r, value);
    code.push_back(0xC9); // ret
    const unsigned play = 0x400 + static_cast<unsigned>(code.size());
    Append(code, {0xFA, 0x00, 0xC0, 0x3C, 0xEA, 0x00, 0xC0, 0x4F}); // ld a,(c000); inc a; ld (c000),a; ld c,a
    Append(code, {0xE0, 0x13, 0x2F, 0xE0, 0x18, 0xE0, 0x1D, 0xE6, 0x07, 0xF6, 0x50, 0xE0, 0x22});
    // ld hl,c100; ld de,c200; ld b,0; loop: ld a,(hl+); add a,c; ld (de),a; inc de; dec b; jr nz,loop
    Append(code,
           {0x21, 0x00, 0xC1, 0x11, 0x00, 0xC2, 0x06, 0x00, 0x2A, 0x81, 0x12, 0x13, 0x05, 0x20, 0xF9, 0xC9});
    Put16(v, 0x06, 0x400);
    Put16(v, 0x08, 0x400);
    Put16(v, 0x0A, play);
    Put16(v, 0x0C, 0xFFFE);
    Append(v, code);
    return v;
}

} // namespace

std::vector<TMusicFixture> MakeBusyMusicFixtures()
{
    return {{"NSF-busy", Nsf(true)}, {"SAP-busy", Sap(true)}, {"KSS-busy", Kss(true)},
            {"AY-busy", Ay(true)},   {"HES-busy", Hes(true)}, {"GBS-busy", BusyGbs()}};
}

std::vector<TMusicFixture> MakeMusicFixtures()
{
    return {{"NSF", Nsf()}, {"SAP", Sap()}, {"KSS", Kss()}, {"AY", Ay()},
            {"HES", Hes()}, {"SPC", Spc()}, {"GYM", Gym()}};
}

std::vector<uint8_t> FmVgm(int seconds, bool loop)
{
    std::vector<uint8_t> v(0x40, 0);
    std::memcpy(v.data(), "Vgm ", 4);
    Put32(v, 0x08, 0x150);
    Put32(v, 0x2C, 7670453);
    Put32(v, 0x18, static_cast<uint32_t>(seconds) * 44100);
    Put32(v, 0x34, 0x0C);
    auto fm = [&](uint8_t reg, uint8_t value) { v.insert(v.end(), {0x52, reg, value}); };
    // Channel 1: algorithm 7 (all operators heard), full level, fast attack, slow decay.
    fm(0x22, 0x00);
    fm(0x27, 0x00);
    fm(0xB0, 0x07);
    fm(0xB4, 0xC0);
    for (uint8_t op : {0x00, 0x04, 0x08, 0x0C}) {
        fm(0x30 + op, 0x01);
        fm(0x40 + op, 0x10);
        fm(0x50 + op, 0x1F);
        fm(0x60 + op, 0x05);
        fm(0x70 + op, 0x02);
        fm(0x80 + op, 0x27);
    }
    fm(0xA4, 0x22);
    fm(0xA0, 0x69);
    const size_t loopAt = v.size();
    for (int s = 0; s < seconds; ++s) {
        fm(0x28, 0xF0); // key on
        for (int f = 0; f < 45; ++f)
            v.push_back(0x62);
        fm(0x28, 0x00); // key off
        for (int f = 0; f < 15; ++f)
            v.push_back(0x62);
    }
    v.push_back(0x66);
    if (loop) {
        Put32(v, 0x1C, static_cast<uint32_t>(loopAt - 0x1C));
        Put32(v, 0x20, static_cast<uint32_t>(seconds) * 44100);
    }
    Put32(v, 0x04, static_cast<uint32_t>(v.size() - 4));
    return v;
}
