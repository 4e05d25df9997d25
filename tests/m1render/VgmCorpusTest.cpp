// The renderer's VGM checks against bare libgme: every file of the corpus, which bare libgme plays,
// passes them and renders sample for sample as bare libgme does; the files that crash or freeze
// libgme are refused.
#include "VgmCorpus.h"
#include "MusicCheck.h"
#include "SongRenderer.h"

#include <gme/gme.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int Rate = 44100;
constexpr int Frames = Rate * 2;

constexpr int Block = 188;

// Bare libgme as a user's player drives it, in blocks of the renderer's size (libgme's sample
// stream differs by a step here and there with the size of its reads). Its silence detection reads
// ahead, which moves those reads; the renderer turns it off, as the engine judges song ends itself.
std::vector<int16_t> Bare(const std::vector<uint8_t>& data, bool detectSilence)
{
    Music_Emu* emu = nullptr;
    EXPECT_EQ(gme_open_data(data.data(), static_cast<long>(data.size()), &emu, Rate), nullptr);
    if (!emu)
        return {};
    gme_ignore_silence(emu, detectSilence ? 0 : 1);
    gme_start_track(emu, 0);
    std::vector<int16_t> out(size_t(Frames) * 2);
    for (size_t at = 0; at < out.size(); at += Block * 2)
        gme_play(emu, static_cast<int>(std::min<size_t>(Block * 2, out.size() - at)), out.data() + at);
    gme_delete(emu);
    return out;
}

TEST(VgmCorpus, EveryFileBareLibgmePlaysPassesTheChecksAndSoundsTheSame)
{
    for (const TVgmSample& f : MakeVgmCorpus()) {
        SCOPED_TRACE(f.Name);
        SongRenderer song(Rate);
        std::string error;
        ASSERT_TRUE(song.Open(f.Data, &error)) << error;
        std::string warnings;
        for (const std::string& w : song.TakeWarnings())
            warnings += w + "\n";
        if (f.Warning.empty())
            EXPECT_EQ(warnings.find("second"), std::string::npos) << warnings;
        else
            EXPECT_NE(warnings.find(f.Warning), std::string::npos) << warnings;
        ASSERT_TRUE(song.Start(0, std::vector<int>(size_t(song.VoiceCount()), 100), &error)) << error;
        std::vector<int16_t> ours(size_t(Frames) * 2);
        for (int at = 0; at < Frames; at += Block)
            song.Render(ours.data() + size_t(at) * 2, std::min(Block, Frames - at));
        const std::vector<int16_t> bare = Bare(f.Data, false), plain = Bare(f.Data, true);
        ASSERT_EQ(bare.size(), ours.size());
        ASSERT_EQ(plain.size(), ours.size());
        size_t differ = 0, differPlain = 0, loud = 0;
        int step = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            differ += ours[i] != bare[i];
            differPlain += ours[i] != plain[i];
            step = std::max(step, std::abs(ours[i] - plain[i]));
            loud += std::abs(bare[i]) > 300;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_LE(step, 4) << "beside libgme reading ahead for silence";
        std::printf(
            "%-24s identical %zu of %zu; with libgme's silence detection on, %zu differ by at most %d\n",
            f.Name.c_str(), ours.size() - differ, ours.size(), differPlain, step);
        EXPECT_GT(loud, bare.size() / 50) << "the music sounds";
    }
}

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

std::vector<uint8_t> Vgm(uint32_t version, size_t clockAt, uint32_t clock, std::vector<uint8_t> commands)
{
    std::vector<uint8_t> v(0x40, 0);
    std::memcpy(v.data(), "Vgm ", 4);
    Put32(v, 0x08, version);
    Put32(v, clockAt, clock);
    if (version >= 0x150)
        Put32(v, 0x34, 0x0C);
    v.insert(v.end(), commands.begin(), commands.end());
    for (int f = 0; f < 30; ++f)
        v.push_back(0x62);
    v.push_back(0x66);
    Put32(v, 0x04, static_cast<uint32_t>(v.size() - 4));
    return v;
}

// Each of these made bare libgme 0.6.3 assert, fault or render at a fifth of real time.
TEST(VgmCorpus, WhatCrashesOrFreezesLibgmeIsStillRefused)
{
    const std::vector<uint8_t> dac = {0x52, 0x2B, 0x80, 0x8F, 0x8F}, note = {0x52, 0x28, 0xF0};
    const struct
    {
        const char* Name;
        std::vector<uint8_t> Data;
        const char* Mentions;
    } cases[] = {
        {"second SN76489 flag on a clock of 0", Vgm(0x150, 0x0C, 0x40000000u, {0x50, 0x90}), "SN76489"},
        {"variant flag on a clock of 1 Hz", Vgm(0x150, 0x0C, 0x80000001u, {0x50, 0x90}), "SN76489"},
        {"second SN76489 at 20 MHz", Vgm(0x150, 0x0C, 0x40000000u | 20000000u, {0x50, 0x90}), "SN76489"},
        {"second YM2612 flag on a clock of 0", Vgm(0x150, 0x2C, 0x40000000u, dac), "YM2612"},
        {"version 1.01 FM clock of 0 with the flag", Vgm(0x101, 0x10, 0x40000000u, note), "YM2612"},
        {"version 1.01 FM clock of 276 MHz", Vgm(0x101, 0x10, 0x10000000u | 7670453u, note), "YM2612"},
        {"seek a megabyte past the data",
         Vgm(0x150, 0x2C, 7670453, {0x52, 0x2B, 0x80, 0xE0, 0, 0, 0x10, 0, 0x8F}), "seek"},
        {"samples read past the end",
         [] {
             std::vector<uint8_t> c = {0x52, 0x2B, 0x80, 0xE0, 70, 0, 0, 0};
             c.insert(c.end(), 40, 0x8F);
             return Vgm(0x150, 0x2C, 7670453, c); // 0x40 + 70 is 9 bytes before the end
         }(),
         "sample data"},
    };
    for (const auto& c : cases) {
        TMusicCheck check = CheckMusic(c.Data);
        EXPECT_NE(check.Error.find(c.Mentions), std::string::npos) << c.Name << ": " << check.Error;
    }
}

} // namespace
