// ostrel_demo: writes the demo ROM sets, their track lists and the Japanese game names into a run folder.
#include "Composer.h"
#include "GbsWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zip.h>

namespace {

// Composes the demo songs and one filler program image into memory, then hands them on as sets of
// pointers. main builds each ROM first, so the catalogue printout, the catalogue check and the zip
// files work from the same bytes. With --catalogue it prints the sets and stops; otherwise an
// optional catalogue is compared with the ROMs before the zips and then the track lists are
// written. The pointers refer to locals of main, which must outlive their use.
struct TRom
{
    // Serves both as the entry name in the zip and as the key that finds the ROM's catalogue line.
    std::string Name;
    std::vector<uint8_t> Data;
    // Adds ", song" to the printed catalogue line; neither the zip nor the check looks at it.
    bool Song;
};

// The reflected CRC-32 that zip files use, worked out bit by bit without a table. The text
// "123456789" gives cbf43926, and empty data gives 0.
uint32_t Crc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        crc ^= b;
        // The lowest bit goes first: when it is set, the shifted value is combined with the
        // polynomial, otherwise it is just shifted.
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A program ROM stand-in: bytes that do not change from build to build.
std::vector<uint8_t> ProgramRom(uint32_t seed, size_t size)
{
    std::vector<uint8_t> data(size);
    for (auto& b : data) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every machine.
        // Changing the seed, the size or these constants changes the CRC and so calls for a new
        // catalogue line.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after very short
        // periods. Seed 0x5EED steps to 3043152162, which gives 0x62 as the first byte.
        b = static_cast<uint8_t>(seed >> 16);
    }
    return data;
}

bool WriteZip(const std::filesystem::path& path, const std::vector<const TRom*>& roms)
{
    int error = 0;
    // Truncating drops the entries of an earlier run, so the archive holds just the ROMs given
    // here.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const TRom* rom : roms) {
        // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees
        // it, so the ROM data must stay unchanged until zip_close has read it.
        zip_source_t* src = zip_source_buffer(zip, rom->Data.data(), rom->Data.size(), 0);
        zip_int64_t index = src ? zip_file_add(zip, rom->Name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A successful zip_file_add takes over the source, but after a failure it is still
            // ours to free. The index is also -1 when no source could be made; freeing null does
            // nothing.
            zip_source_free(src);
            zip_discard(zip);
            return false;
        }
        // A fixed time keeps the moment of the run out of the archive.
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 1767225600, 0);
    }
    // The entries are read and the archive is written here, so a full disk or an unwritable folder
    // shows up in this result.
    return zip_close(zip) == 0;
}

bool WriteText(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    // Binary mode keeps the explicit CR LF line ends as they are on any platform. A failed open
    // also leaves the stream in an error state, which the final test reports.
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
    return static_cast<bool>(out);
}

// Fills the fields by position, so the order of the arguments matters. Gb is not set here and
// keeps its default of false, also for the songs given to ComposeGbSong.
TSongSpec Spec(uint32_t seed, int root, bool minor, int rowFrames, std::vector<int> progression, int intro,
               int bars, bool loop, bool fm, int style)
{
    TSongSpec s;
    s.Seed = seed, s.Root = root, s.Minor = minor, s.RowFrames = rowFrames,
    s.Progression = std::move(progression);
    s.IntroBars = intro, s.Bars = bars, s.Loop = loop, s.Fm = fm, s.Style = style;
    return s;
}

// Every demo ROM named in the engine's catalogue must match it, or the sets would not load.
bool CheckCatalogue(const std::filesystem::path& path, const std::vector<const TRom*>& roms)
{
    std::ifstream in(path);
    std::string line;
    bool ok = true;
    while (std::getline(in, line)) {
        for (const TRom* r : roms) {
            std::string prefix = "rom = " + r->Name + ",";
            // Tests for a match at the very start of the line. The comma in the prefix stops a
            // name from matching a longer one that begins the same way.
            if (line.rfind(prefix, 0) != 0)
                continue;
            char expected[64];
            // Must keep the same layout as PrintCatalogue. Even a 20-digit size needs just 32
            // bytes with the CRC and the terminator.
            std::snprintf(expected, sizeof expected, " %zu, %08x", r->Data.size(), Crc32(r->Data));
            // Searches within the line, so what follows the CRC, such as ", song", is not
            // compared.
            if (line.find(expected) == std::string::npos) {
                std::fprintf(stderr, "ostrel_demo: %s: '%s' should read 'rom = %s,%s'\n", path.c_str(),
                             line.c_str(), r->Name.c_str(), expected);
                // Carries on after a mismatch, so one run reports each wrong line.
                ok = false;
            }
        }
    }
    return ok;
}

void PrintCatalogue(const std::string& set, const std::vector<const TRom*>& roms)
{
    std::printf("# %s\n", set.c_str());
    for (const TRom* r : roms)
        std::printf("rom = %s, %zu, %08x%s\n", r->Name.c_str(), r->Data.size(), Crc32(r->Data),
                    r->Song ? ", song" : "");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RUN_FOLDER [--catalogue | CATALOGUE_TO_CHECK]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path run = argv[1];
    const bool catalogue = argc > 2 && std::string(argv[2]) == "--catalogue";
    std::error_code ec;
    // With the error code overload a failure does not throw; a folder that is missing then makes
    // the writes into it fail.
    for (const char* dir : {"roms", "lists/en", "lists/jp"})
        std::filesystem::create_directories(run / dir, ec);

    // Ostrel Run: Mega Drive style, YM2612 with the SN76489, one file per song.
    const TRom orPrg{"or_prg.bin", ProgramRom(0x5EED, 4096), false};
    // Seven frames per sixteenth make 28 per quarter note, about 129 beats a minute at 60 Hz.
    const TRom or00{"or_00.vgm", ComposeSong(Spec(11, 57, false, 7, {0, 5, 3, 4}, 0, 16, false, true, 0)),
                    true};
    // The eight chords fit three times into the 24 bars of the body.
    const TRom or01{"or_01.vgm",
                    ComposeSong(Spec(23, 52, true, 7, {0, 5, 2, 6, 0, 3, 4, 4}, 2, 24, true, true, 0)), true};
    // Six frames per sixteenth make 24 per quarter note, or 150 beats a minute.
    const TRom or02{"or_02.vgm", ComposeSong(Spec(37, 50, true, 6, {0, 0, 5, 4}, 1, 24, true, true, 2)),
                    true};
    const TRom or03{"or_03.vgm",
                    ComposeSong(Spec(41, 53, false, 8, {0, 3, 4, 0, 5, 1, 4, 4}, 0, 20, false, true, 1)),
                    true};
    // Its Japanese release has a title theme of its own and shares the rest with the parent.
    const TRom orj00{"orj_00.vgm", ComposeSong(Spec(59, 60, false, 7, {0, 3, 5, 4}, 0, 16, false, true, 0)),
                     true};
    // PSG Quest: Master System style, SN76489 only.
    const TRom pq00{"pq_00.vgm", ComposeSong(Spec(71, 60, false, 8, {0, 4, 5, 3}, 1, 16, true, false, 0)),
                    true};
    // The slowest of the songs: nine frames per sixteenth make 100 beats a minute.
    const TRom pq01{"pq_01.vgm", ComposeSong(Spec(83, 57, true, 9, {0, 6, 5, 4}, 0, 16, true, false, 1)),
                    true};
    const TRom pq02{"pq_02.vgm", ComposeSong(Spec(97, 62, false, 7, {0, 3, 4, 0}, 0, 16, false, false, 0)),
                    true};

    // Pocket Beat: Game Boy style, all songs in one multi-track GBS file.
    const TRom pbGbs{"pocketbt.gbs",
                     BuildGbs({ComposeGbSong(Spec(101, 60, false, 7, {0, 5, 3, 4}, 1, 16, true, false, 0)),
                               ComposeGbSong(Spec(113, 57, true, 8, {0, 3, 6, 4}, 0, 16, true, false, 1)),
                               ComposeGbSong(Spec(127, 55, true, 6, {0, 0, 5, 4}, 1, 20, true, false, 2)),
                               ComposeGbSong(Spec(131, 64, false, 7, {0, 3, 4, 0}, 0, 16, false, false, 0))},
                              "Pocket Beat", "Ostrel Project", "2026 Ostrel Project"),
                     true};

    const std::vector<const TRom*> ostrun{&orPrg, &or00, &or01, &or02, &or03};
    // Holds just the ROM that differs from the parent set; the catalogue entry below still names
    // all five.
    const std::vector<const TRom*> ostrunjOwn{&orj00};
    const std::vector<const TRom*> psgquest{&pq00, &pq01, &pq02};
    const std::vector<const TRom*> pocketbt{&pbGbs};
    if (catalogue) {
        PrintCatalogue("ostrun", ostrun);
        PrintCatalogue("ostrunj", {&orPrg, &orj00, &or01, &or02, &or03});
        PrintCatalogue("psgquest", psgquest);
        PrintCatalogue("pocketbt", pocketbt);
        return 0;
    }
    // Runs before any zip or list is written, so a mismatch leaves those of an earlier run as they
    // were.
    if (argc > 2 &&
        !CheckCatalogue(argv[2], {&orPrg, &or00, &or01, &or02, &or03, &orj00, &pq00, &pq01, &pq02, &pbGbs}))
        return 1;

    // The chain stops at the first zip that fails.
    bool ok = WriteZip(run / "roms/ostrun.zip", ostrun) && WriteZip(run / "roms/ostrunj.zip", ostrunjOwn) &&
              WriteZip(run / "roms/psgquest.zip", psgquest) && WriteZip(run / "roms/pocketbt.zip", pocketbt);

    // Unlike &&, the &= still runs its right side after a failure, so each list is attempted.
    // Track numbers follow the order of the songs, from 0 and without the program ROM. Songs
    // composed to loop carry a time and a fade; those that end by themselves have neither.
    ok &=
        WriteText(run / "lists/en/ostrun.lst",
                  {"// Ostrel Run (demo set): track list", "$version=2", "$default=0", "$main", "Ostrel Run",
                   "#000 Title Theme", "#001 Stage 1 - Harbour Lights <time=\"1:10\" fadeout=\"yes\">",
                   "#002 Boss - Iron Tide <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"4\">",
                   "#003 Ending - Home Again", "$end"});
    ok &= WriteText(run / "lists/en/ostrunj.lst",
                    {"// Ostrel Run (Japan) (demo set): track list", "$version=2", "$default=0", "$main",
                     "Ostrel Run (Japan)", "#000 Title Theme (Japan)",
                     "#001 Stage 1 - Harbour Lights <time=\"1:10\" fadeout=\"yes\">",
                     "#002 Boss - Iron Tide <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"4\">",
                     "#003 Ending - Home Again", "$end"});
    ok &= WriteText(run / "lists/en/psgquest.lst",
                    {"// PSG Quest (demo set): track list", "$version=2", "$default=0", "$main", "Field",
                     "#000 Overworld <time=\"1:00\" fadeout=\"yes\">",
                     "#001 Crystal Cave <time=\"0:50\" fadeout=\"yes\" fadeoutlength=\"6\">", "Events",
                     "#002 Victory Fanfare", "$end"});
    // The numbers here are positions in the list given to BuildGbs, as the four songs share one
    // file.
    ok &= WriteText(run / "lists/en/pocketbt.lst",
                    {"// Pocket Beat (demo set): track list", "$version=2", "$default=0", "$main",
                     "#000 Pocket Beat Theme <time=\"1:05\" fadeout=\"yes\">",
                     "#001 Rainy Arcade <time=\"0:55\" fadeout=\"yes\">",
                     "#002 Final Level <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"3\">", "#003 Credits",
                     "$end"});
    // Numbers, times and fades repeat those of the English list, so a change to one belongs in
    // both.
    ok &= WriteText(run / "lists/jp/ostrun.lst",
                    {"// オストレル・ラン (デモ)", "$version=2", "$default=0", "$main", "オストレル・ラン",
                     "#000 タイトル", "#001 ステージ1 港の灯 <time=\"1:10\" fadeout=\"yes\">",
                     "#002 ボス 鉄の潮 <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"4\">",
                     "#003 エンディング 帰り道", "$end"});
    // The Japanese mode reads lists/jp only: every demo set has its list there too, in UTF-8, which
    // the reader recognises on any machine (a Shift-JIS list would read as 1252 outside Japan).
    ok &= WriteText(run / "lists/jp/ostrunj.lst",
                    {"// オストレル・ラン (日本版) (デモ)", "$version=2", "$default=0", "$main",
                     "オストレル・ラン (日本版)", "#000 タイトル (日本版)",
                     "#001 ステージ1 港の灯 <time=\"1:10\" fadeout=\"yes\">",
                     "#002 ボス 鉄の潮 <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"4\">",
                     "#003 エンディング 帰り道", "$end"});
    ok &= WriteText(run / "lists/jp/psgquest.lst",
                    {"// PSGクエスト (デモ)", "$version=2", "$default=0", "$main", "フィールド",
                     "#000 ワールドマップ <time=\"1:00\" fadeout=\"yes\">",
                     "#001 水晶の洞窟 <time=\"0:50\" fadeout=\"yes\" fadeoutlength=\"6\">", "イベント",
                     "#002 勝利のファンファーレ", "$end"});
    ok &= WriteText(run / "lists/jp/pocketbt.lst",
                    {"// ポケットビート (デモ)", "$version=2", "$default=0", "$main",
                     "#000 ポケットビートのテーマ <time=\"1:05\" fadeout=\"yes\">",
                     "#001 雨のゲームセンター <time=\"0:55\" fadeout=\"yes\">",
                     "#002 最終ステージ <time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"3\">",
                     "#003 スタッフロール", "$end"});
    // The first column repeats the zip names without their extension. The third spells the title
    // in hiragana, so that kanji, katakana and Latin letters can sort by sound.
    ok &= WriteText(run / "lists/jp/om1.txt",
                    {"// Ostrel demo sets: ROM set name, Japanese title, sort key (TAB separated)",
                     "ostrun\tオストレル・ラン\tおすとれるらん",
                     "ostrunj\tオストレル・ラン (日本版)\tおすとれるらん にほんばん",
                     "psgquest\tPSGクエスト\tぴーえすじーくえすと",
                     "pocketbt\tポケットビート\tぽけっとびーと"});
    if (!ok) {
        std::fprintf(stderr, "ostrel_demo: writing the demo content into %s failed\n", run.c_str());
        return 1;
    }
    return 0;
}
