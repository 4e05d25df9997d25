// Composer: a tiny deterministic sequencer. Motifs are written relative to the bar's chord, so the
// same phrase follows the harmony; everything is integer arithmetic so the files never change.
#include "Composer.h"

#include "VgmWriter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

class Random
{
public:
    explicit Random(uint32_t seed) : FState(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        FState = FState * 1664525u + 1013904223u;
        return FState >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t FState;
};

constexpr std::array<int, 7> MajorScale{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MinorScale{0, 2, 3, 5, 7, 8, 10};

struct TFmPatch
{
    int Algorithm, Feedback;
    // Per operator S1..S4: multiple, total level, attack, decay 1, decay 2, sustain level, release.
    std::array<std::array<int, 7>, 4> Ops;
};

// Register offsets of S1, S2, S3, S4 (the chip orders them S1, S3, S2, S4).
constexpr std::array<int, 4> OpOffset{0, 8, 4, 12};

const TFmPatch LeadPatch{
    4,
    5,
    {{{1, 34, 31, 6, 2, 3, 6}, {1, 6, 31, 4, 2, 2, 7}, {2, 44, 31, 8, 3, 3, 6}, {1, 14, 31, 5, 2, 2, 7}}}};
const TFmPatch BassPatch{
    0,
    6,
    {{{0, 28, 31, 10, 4, 4, 8}, {1, 38, 31, 12, 5, 4, 8}, {1, 26, 31, 10, 4, 4, 8}, {1, 4, 31, 9, 3, 3, 9}}}};
const TFmPatch StabPatch{7,
                         3,
                         {{{1, 26, 31, 14, 6, 5, 8},
                           {2, 32, 31, 16, 6, 5, 8},
                           {4, 40, 31, 18, 6, 5, 8},
                           {1, 26, 31, 12, 6, 4, 8}}}};
const TFmPatch BellPatch{
    4,
    2,
    {{{7, 36, 31, 10, 4, 5, 5}, {1, 16, 31, 9, 3, 4, 5}, {3, 40, 31, 10, 4, 5, 5}, {1, 22, 31, 9, 3, 4, 5}}}};

class Song
{
public:
    explicit Song(const TSongSpec& spec) : FSpec(spec), FVgm(spec.Fm && !spec.Gb), FRandom(spec.Seed)
    {
        if (FSpec.Gb)
            FSpec.Fm = false;
    }
    std::vector<uint8_t> Write();
    TGbSong Gb() const { return {FGbData, FGbLoop}; }

private:
    // A PSG voice with a software volume envelope (attenuation 0 loud .. 15 off, in 1/16 steps).
    struct TPsgVoice
    {
        int Att16 = 15 * 16;
        int Decay16 = 0;
        int Written = -1;
    };

    int Scale(int step) const
    {
        const auto& s = FSpec.Minor ? MinorScale : MajorScale;
        int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
        return octave * 12 + s[step - octave * 7];
    }
    // The bass sits one or two octaves below the key, never below about 70 Hz.
    int BassRoot() const { return FSpec.Root - (FSpec.Root >= 60 ? 24 : 12); }
    void SetupFm();
    void FmNote(int channel, int note);
    void FmOff(int channel);
    void PsgTone(int voice, int note, int att, int decay16);
    void PsgNoise(int mode, int att, int decay16);
    void PsgFrame();
    void MakeMotifs();
    void Row(int bar, int row, bool last);

    TSongSpec FSpec;
    VgmWriter FVgm;
    Random FRandom;
    std::array<TPsgVoice, 4> FPsg;
    std::array<std::vector<int>, 2> FMotif;
    std::array<int, 3> FEcho{-1, -1, -1};
    // Game Boy output: the PSG voices map to square 1 (melody), wave (bass), square 2 and noise.
    void GbWrite(int reg, int value)
    {
        FGbData.push_back(static_cast<uint8_t>(reg));
        FGbData.push_back(static_cast<uint8_t>(value));
    }
    void GbSetup();
    void GbTone(int voice, int note, int att, int decay16);
    void GbNoise(int mode, int att, int decay16);
    void GbSilence(int voice);
    std::vector<uint8_t> FGbData;
    int64_t FGbLoop = -1; // 32 rows each: -1 hold, -2 rest, else a scale step
};

void Song::SetupFm()
{
    FVgm.Ym(0, 0x22, 0x00);
    FVgm.Ym(0, 0x27, 0x00);
    FVgm.Ym(0, 0x2B, 0x00);
    const TFmPatch* patches[6] = {&LeadPatch, &BassPatch, &StabPatch, &StabPatch, &StabPatch, &BellPatch};
    for (int ch = 0; ch < 6; ++ch) {
        int port = ch / 3, c = ch % 3;
        const TFmPatch& p = *patches[ch];
        for (int op = 0; op < 4; ++op) {
            const auto& o = p.Ops[op];
            int r = OpOffset[op] + c;
            FVgm.Ym(port, 0x30 + r, static_cast<uint8_t>(o[0]));
            FVgm.Ym(port, 0x40 + r, static_cast<uint8_t>(o[1] + (ch == 5 && (op == 1 || op == 3) ? 8 : 0)));
            FVgm.Ym(port, 0x50 + r, static_cast<uint8_t>(o[2]));
            FVgm.Ym(port, 0x60 + r, static_cast<uint8_t>(o[3]));
            FVgm.Ym(port, 0x70 + r, static_cast<uint8_t>(o[4]));
            FVgm.Ym(port, 0x80 + r, static_cast<uint8_t>(o[5] << 4 | o[6]));
            FVgm.Ym(port, 0x90 + r, 0);
        }
        FVgm.Ym(port, 0xB0 + c, static_cast<uint8_t>(p.Feedback << 3 | p.Algorithm));
        FVgm.Ym(port, 0xB4 + c, 0xC0);
    }
}

void Song::FmOff(int channel)
{
    FVgm.Ym(0, 0x28, static_cast<uint8_t>(channel < 3 ? channel : channel + 1));
}

void Song::FmNote(int channel, int note)
{
    FmOff(channel);
    double freq = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    int block = 0;
    // F-number = 144 f 2^20 / clock / 2^(block - 1), kept below 2048 by raising the block.
    long fnum = std::lround(freq * 2097152.0 / (7670453.0 / 144.0));
    while (fnum >= 2048 && block < 7)
        fnum = std::lround(freq * 2097152.0 / (7670453.0 / 144.0) / (1 << ++block));
    fnum = std::min(fnum, 2047L);
    int port = channel / 3, c = channel % 3;
    FVgm.Ym(port, 0xA4 + c, static_cast<uint8_t>(block << 3 | fnum >> 8));
    FVgm.Ym(port, 0xA0 + c, static_cast<uint8_t>(fnum & 0xFF));
    FVgm.Ym(0, 0x28, static_cast<uint8_t>(0xF0 | (channel < 3 ? channel : channel + 1)));
}

void Song::PsgTone(int voice, int note, int att, int decay16)
{
    if (FSpec.Gb)
        return GbTone(voice, note, att, decay16);
    double freq = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    int n = std::clamp(static_cast<int>(std::lround(3579545.0 / (32.0 * freq))), 1, 1023);
    FVgm.Psg(static_cast<uint8_t>(0x80 | voice << 5 | (n & 0x0F)));
    FVgm.Psg(static_cast<uint8_t>(n >> 4));
    FPsg[voice].Att16 = att * 16;
    FPsg[voice].Decay16 = decay16;
}

void Song::PsgNoise(int mode, int att, int decay16)
{
    if (FSpec.Gb)
        return GbNoise(mode, att, decay16);
    FVgm.Psg(static_cast<uint8_t>(0xE0 | mode));
    FPsg[3].Att16 = att * 16;
    FPsg[3].Decay16 = decay16;
}

void Song::PsgFrame()
{
    for (int v = 0; v < 4; ++v) {
        TPsgVoice& p = FPsg[v];
        int att = std::min(15, p.Att16 / 16);
        if (att != p.Written) {
            FVgm.Psg(static_cast<uint8_t>(0x90 | v << 5 | att));
            p.Written = att;
        }
        p.Att16 = std::min(15 * 16, p.Att16 + p.Decay16);
    }
}

void Song::MakeMotifs()
{
    // Rhythms of one beat (four sixteenths): 1 starts a note, 0 holds, 2 rests.
    static const int beats[][4] = {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 0},
                                   {1, 0, 2, 1}, {2, 0, 1, 0}, {1, 1, 1, 1}, {1, 0, 0, 2}};
    int calm = FSpec.Style == 1;
    for (auto& motif : FMotif) {
        motif.assign(32, -1);
        int step = FRandom.Below(5);
        for (int beat = 0; beat < 8; ++beat) {
            int kind = beat == 7 ? 0 : calm ? (FRandom.Below(3) == 0 ? 1 : 0) : FRandom.Below(8);
            for (int r = 0; r < 4; ++r) {
                int row = beat * 4 + r, what = beats[kind][r];
                if (what == 2) {
                    motif[row] = -2;
                } else if (what == 1) {
                    int move = FRandom.Below(5) - 2;
                    step = std::clamp(step + (move == 0 ? 1 : move), -2, 9);
                    if (r == 0 && beat % 2 == 0) // strong beats land on a chord tone
                        step = std::clamp((step + 1) / 2 * 2 == 6 ? 7 : (step + 1) / 2 * 2, -2, 9);
                    motif[row] = step;
                }
            }
        }
    }
}

void Song::Row(int bar, int row, bool last)
{
    const int chordDegree = FSpec.Progression[bar % FSpec.Progression.size()];
    const int root = FSpec.Root;
    auto chordNote = [&](int i) { return root + Scale(chordDegree + 2 * i); };
    const bool intro = bar < FSpec.IntroBars;
    const int body = bar - FSpec.IntroBars;

    // Melody: phrases of two bars in the form A A B A, resting in the intro.
    int melodyNote = -1;
    bool melodyRest = false;
    if (!intro && !last) {
        int phrase = (body / 2) % 4;
        const auto& motif = FMotif[phrase == 2 ? 1 : 0];
        int step = motif[(body % 2) * 16 + row];
        if (phrase == 1 && body % 2 == 1 && row >= 8) // the answer ends differently
            step = row == 8 ? 0 : -1;
        if (step == -2)
            melodyRest = true;
        else if (step != -1)
            melodyNote = root + 12 + Scale(chordDegree + step);
    }

    if (FSpec.Fm) {
        if (melodyNote >= 0) {
            FmNote(0, melodyNote);
        } else if (melodyRest) {
            FmOff(0);
        }
        // The bell echoes the melody a dotted eighth later, an octave up.
        if (FEcho[0] >= 0)
            FmNote(5, FEcho[0] + 12);
        FEcho[0] = FEcho[1], FEcho[1] = FEcho[2], FEcho[2] = melodyNote;
        // Bass.
        bool bassHit = FSpec.Style == 1 ? row % 8 == 0 : row % 2 == 0;
        if (bassHit && !last)
            FmNote(1, BassRoot() + Scale(chordDegree) + (FSpec.Style != 1 && row % 4 == 2 ? 12 : 0));
        // Chords: off-beat stabs, or held on the bar in the calm style.
        bool stab = FSpec.Style == 1 ? row == 0 : row % 4 == 2;
        if (stab && !intro && !last)
            for (int i = 0; i < 3; ++i)
                FmNote(2 + i, chordNote(i));
        else if (FSpec.Style != 1 && row % 4 == 3)
            for (int i = 0; i < 3; ++i)
                FmOff(2 + i);
        // PSG arpeggio over the chord.
        if (row % 2 == 0 && !last)
            PsgTone(0, chordNote((row / 2) % 3) + 12, FSpec.Style == 1 ? 9 : 8, 12);
    } else {
        if (melodyNote >= 0)
            PsgTone(0, melodyNote, 3, 3);
        else if (melodyRest && FSpec.Gb)
            GbSilence(0);
        else if (melodyRest)
            FPsg[0].Decay16 = 40;
        bool bassHit = FSpec.Style == 1 ? row % 4 == 0 : row % 2 == 0;
        if (bassHit && !last)
            PsgTone(1, std::max(45, root - 12 + Scale(chordDegree) + (row % 4 == 2 ? 12 : 0)), 4, 6);
        if (row % 2 == 1 && !intro && !last)
            PsgTone(2, chordNote((row / 2) % 3) + 12, 9, 10);
    }

    // Drums on the noise channel: kick, snare, hats.
    if (last)
        return;
    bool kick = row == 0 || row == 8 || (FSpec.Style != 1 && (row == 10 || (FSpec.Style == 2 && row == 6)));
    bool snare = row == 4 || row == 12 || (FSpec.Style == 2 && row == 15);
    if (FSpec.Style == 1) {
        if (row == 0 || row == 8)
            PsgNoise(0x06, 3, 48);
        else if (row == 12)
            PsgNoise(0x05, 4, 24);
    } else if (snare) {
        PsgNoise(0x05, 1, 20);
    } else if (kick) {
        PsgNoise(0x06, 0, 48);
    } else if (row % 2 == 0) {
        PsgNoise(0x04, 7, 64);
    }
}

std::vector<uint8_t> Song::Write()
{
    // Silence every PSG voice; set the FM voices up.
    if (FSpec.Gb)
        GbSetup();
    else
        for (int v = 0; v < 4; ++v)
            FVgm.Psg(static_cast<uint8_t>(0x9F | v << 5));
    if (FSpec.Fm)
        SetupFm();
    MakeMotifs();
    const int total = FSpec.IntroBars + FSpec.Bars;
    for (int bar = 0; bar < total + (FSpec.Loop ? 0 : 1); ++bar) {
        if (FSpec.Loop && bar == FSpec.IntroBars) {
            FVgm.MarkLoop();
            FGbLoop = static_cast<int64_t>(FGbData.size());
        }
        bool last = bar == total; // the closing bar of an ending song: the tonic, held
        if (last) {
            if (FSpec.Fm) {
                for (int i = 0; i < 3; ++i)
                    FmNote(2 + i, FSpec.Root + Scale(2 * i));
                FmNote(0, FSpec.Root + 12);
                FmNote(1, BassRoot());
            } else {
                PsgTone(0, FSpec.Root + 12, 2, 2);
                PsgTone(1, std::max(45, FSpec.Root - 12), 4, 2);
                PsgTone(2, FSpec.Root + Scale(4), 6, 2);
            }
            PsgNoise(0x06, 0, 24);
        }
        for (int row = 0; row < 16; ++row) {
            if (!last)
                Row(bar, row, false);
            for (int f = 0; f < FSpec.RowFrames; ++f) {
                if (FSpec.Gb) {
                    FGbData.push_back(0x00);
                    continue;
                }
                PsgFrame();
                FVgm.Frame();
            }
        }
        if (last) {
            for (int ch = 0; ch < (FSpec.Fm ? 6 : 0); ++ch)
                FmOff(ch);
            for (int v = 0; v < 4; ++v)
                FPsg[v].Att16 = 15 * 16;
            if (FSpec.Gb) {
                for (int v = 0; v < 4; ++v)
                    GbSilence(v);
                FGbData.push_back(0x00);
                continue;
            }
            PsgFrame();
            for (int f = 0; f < 60; ++f) // let the releases ring out
                FVgm.Frame();
        }
    }
    return FVgm.Finish();
}

void Song::GbSetup()
{
    GbWrite(0x26, 0x80); // sound on
    GbWrite(0x24, 0x77);
    GbWrite(0x25, 0xFF);
    GbWrite(0x10, 0x00); // no sweep
    GbWrite(0x1A, 0x00); // the wave table is written with the wave channel off
    for (int i = 0; i < 16; ++i) {
        // A triangle for the bass.
        int a = i < 8 ? i * 2 : 30 - i * 2, b = i < 8 ? i * 2 + 1 : 29 - i * 2;
        GbWrite(0x30 + i, std::clamp(a, 0, 15) << 4 | std::clamp(b, 0, 15));
    }
    GbWrite(0x1A, 0x80);
    GbWrite(0x1C, 0x20);
}

void Song::GbTone(int voice, int note, int att, int decay16)
{
    double freq = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    int volume = 15 - std::clamp(att, 0, 15);
    // The hardware envelope steps every n/64 s; the PSG envelope steps every 16/decay16 frames.
    int period =
        decay16 <= 0 ? 0 : std::clamp(static_cast<int>(std::lround(16.0 / decay16 * 64.0 / 60.0)), 1, 7);
    if (voice == 1) {
        int x = std::clamp(static_cast<int>(std::lround(2048 - 65536.0 / freq)), 0, 2047);
        GbWrite(0x1C, 0x20);
        GbWrite(0x1D, x & 0xFF);
        GbWrite(0x1E, 0x80 | x >> 8);
        return;
    }
    int x = std::clamp(static_cast<int>(std::lround(2048 - 131072.0 / freq)), 0, 2047);
    int base = voice == 0 ? 0x11 : 0x16;
    GbWrite(base, voice == 0 ? 0x80 : 0x40); // duty 50 % for the melody, 25 % for the harmony
    GbWrite(base + 1, volume << 4 | period);
    GbWrite(base + 2, x & 0xFF);
    GbWrite(base + 3, 0x80 | x >> 8);
}

void Song::GbNoise(int mode, int att, int decay16)
{
    int volume = 15 - std::clamp(att, 0, 15);
    int period = std::clamp(static_cast<int>(std::lround(16.0 / std::max(1, decay16) * 64.0 / 60.0)), 1, 7);
    int polynomial = mode == 0x06 ? 0x53 : mode == 0x05 ? 0x31 : 0x01; // kick, snare, hat
    GbWrite(0x20, 0x00);
    GbWrite(0x21, volume << 4 | period);
    GbWrite(0x22, polynomial);
    GbWrite(0x23, 0x80);
}

void Song::GbSilence(int voice)
{
    static const int envelope[4] = {0x12, 0x1C, 0x17, 0x21};
    GbWrite(envelope[voice], 0x00); // volume 0 (wave: output level 0)
}

} // namespace

std::vector<uint8_t> ComposeSong(const TSongSpec& spec)
{
    return Song(spec).Write();
}

TGbSong ComposeGbSong(const TSongSpec& spec)
{
    TSongSpec gb = spec;
    gb.Gb = true;
    Song song(gb);
    song.Write();
    return song.Gb();
}
