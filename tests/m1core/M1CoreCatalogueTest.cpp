// Conformance suite of libm1.so: how the engine reads catalogue files that editors and mistakes make.
#include "EngineProbe.h"
#include "MusicFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::vector<std::string> GameNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < m1snd_get_info_int(M1_INT_NUM_GAMES, 0); ++i)
        names.push_back(m1snd_get_info_str(M1_STR_ROM_NAME, i));
    return names;
}

std::string WriteCatalogue(const std::string& name, const std::string& text)
{
    std::string path = TempDir() + "/" + name;
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
}

// Editors on some systems start a UTF-8 file with a byte-order mark; the first section counts.
TEST(M1CoreCatalogueFile, AByteOrderMarkIsNotPartOfTheFirstLine)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string board = "[board a]\r\nsystem = S\r\nhardware = X\r\n";
    const std::string game = "[game g]\r\nboard = a\r\ntitle = G\r\n";
    for (const std::string& text :
         {bom + board + game, bom + "# comment\n" + board + game, bom + game + board}) {
        SCOPED_TRACE(text);
        EngineProbe probe(WriteCatalogue("bom.txt", text));
        EXPECT_EQ(GameNames(), std::vector<std::string>{"g"});
        EXPECT_STREQ(m1snd_get_info_str(M1_STR_SYSTEM, 0), "S");
        EXPECT_STREQ(m1snd_get_info_str(M1_STR_TITLE, 0), "G");
    }
}

// A clone of a clone cannot be loaded: it is left out wherever it stands, its parent is kept.
TEST(M1CoreCatalogueFile, ACloneOfACloneIsLeftOutInEveryOrder)
{
    std::vector<std::string> sections = {"[game a]\nboard = b\n", "[game b1]\nboard = b\nparent = a\n",
                                         "[game c2]\nboard = b\nparent = b1\n"};
    std::sort(sections.begin(), sections.end());
    do {
        std::string text = "[board b]\nsystem = S\n";
        for (const std::string& s : sections)
            text += s;
        SCOPED_TRACE(text);
        testing::internal::CaptureStderr();
        {
            EngineProbe probe(WriteCatalogue("clones.txt", text));
            std::vector<std::string> names = GameNames();
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"a", "b1"}));
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LineCount(err), 1) << err;
        EXPECT_NE(err.find("c2"), std::string::npos) << err;
    } while (std::next_permutation(sections.begin(), sections.end()));
}

// The sizes a game's ROM files declare are bounded in sum (256 MiB), so that no entry makes the
// engine hold more music than a game can have.
TEST(M1CoreCatalogueFile, AGameWhoseFilesAddUpPastTheLimitIsLeftOut)
{
    struct TCase
    {
        std::vector<const char*> Sizes;
        bool Kept;
    };
    const char* quarter = "67108864";
    const TCase cases[] = {
        {{quarter, quarter, quarter, quarter, "0"}, true},
        {{quarter, quarter, quarter, quarter, "1"}, false},
        {{"4294967295", "4294967295", "10"}, false},
    };
    for (const TCase& c : cases) {
        std::string text = "[board b]\nsystem = S\n[game big]\nboard = b\n";
        for (size_t i = 0; i < c.Sizes.size(); ++i)
            text += "rom = f" + std::to_string(i) + ".bin, " + c.Sizes[i] + ", 0\n";
        text += "[game small]\nboard = b\nrom = s.vgm, 100, 0, song\n";
        SCOPED_TRACE(text);
        testing::internal::CaptureStderr();
        std::vector<std::string> names;
        {
            EngineProbe probe(WriteCatalogue("sizes.txt", text));
            names = GameNames();
        }
        std::string err = testing::internal::GetCapturedStderr();
        if (c.Kept) {
            EXPECT_EQ(names, (std::vector<std::string>{"big", "small"}));
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"small"});
            EXPECT_EQ(LineCount(err), 1) << err;
            EXPECT_NE(err.find("256 MiB"), std::string::npos) << err;
        }
    }
}

// A catalogue past 16 MiB is not one a person wrote: it is refused whole, with one message, and
// never read into memory. The file here is sparse: a good entry, then a comment of zeros.
TEST(M1CoreCatalogueFile, ACatalogueLargerThanTheLimitIsRefused)
{
    struct TCase
    {
        off_t Size;
        bool Read;
    };
    for (TCase c : {TCase{16 << 20, true}, TCase{(16 << 20) + 1, false}, TCase{64 << 20, false}}) {
        SCOPED_TRACE(c.Size);
        std::string path = WriteCatalogue("large.txt", "[board b]\nsystem = S\n[game g]\nboard = b\n#");
        ASSERT_EQ(truncate(path.c_str(), c.Size), 0);
        testing::internal::CaptureStderr();
        int games;
        {
            EngineProbe probe(path);
            games = m1snd_get_info_int(M1_INT_NUM_GAMES, 0);
        }
        std::string err = testing::internal::GetCapturedStderr();
        unlink(path.c_str());
        if (c.Read) {
            EXPECT_EQ(games, 1);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(games, 0);
            EXPECT_EQ(LineCount(err), 1) << err;
            EXPECT_NE(err.find("16 MiB"), std::string::npos) << err;
        }
    }
}

// A catalogue path that names a pipe must not hang the engine's start.
TEST(M1CoreCatalogueFile, ACatalogueThatIsNotARegularFileIsRefused)
{
    std::string fifo = TempDir() + "/catalogue.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    int games;
    {
        EngineProbe probe(fifo);
        games = m1snd_get_info_int(M1_INT_NUM_GAMES, 0);
    }
    std::string err = testing::internal::GetCapturedStderr();
    unlink(fifo.c_str());
    EXPECT_EQ(games, 0);
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_NE(err.find("catalogue.fifo"), std::string::npos) << err;
}

} // namespace

namespace {

// The user's catalogue beside a catalogue file: "name.user.txt" for "name.txt".
std::string UserCatalogue(const std::string& name)
{
    return TempDir() + "/" + name.substr(0, name.rfind('.')) + ".user" + name.substr(name.rfind('.'));
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// The user's catalogue comes after the engine's: its games may use the engine's boards, and a set
// name in both is reported once, with the engine's entry kept.
TEST(M1CoreCatalogueFile, TheUserCatalogueFollowsTheEnginesOwn)
{
    const std::string path = WriteCatalogue("main.txt", "[board b]\nsystem = S\nhardware = H\n"
                                                        "[game a]\ntitle = Engine A\nboard = b\n");
    WriteFile(UserCatalogue("main.txt"), Bytes("[game u]\ntitle = User U\nboard = b\nparent = a\n"
                                               "[game a]\ntitle = User A\nboard = b\n"));
    testing::internal::CaptureStderr();
    {
        EngineProbe probe(path);
        EXPECT_EQ(GameNames(), (std::vector<std::string>{"a", "u"}));
        EXPECT_STREQ(m1snd_get_info_str(M1_STR_TITLE, 0), "Engine A");
        EXPECT_STREQ(m1snd_get_info_str(M1_STR_HARDWARE, m1snd_get_info_int(M1_INT_BOARD, 1)), "H");
        EXPECT_EQ(m1snd_get_info_int(M1_INT_HAS_PARENT, 1), 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_NE(err.find(UserCatalogue("main.txt") + ": game 'a' skipped"), std::string::npos) << err;
    EXPECT_NE(err.find("defined twice"), std::string::npos) << err;
    unlink(UserCatalogue("main.txt").c_str());
}

// Command 7 reads both files again without a restart. The loaded game stays loaded while its set
// keeps its number, and is unloaded when the number now means another set.
TEST(M1CoreCatalogueFile, ReloadingTheCatalogueKeepsTheLoadedGameWhileItsNumberHolds)
{
    const std::vector<uint8_t> nsf = MakeMusicFixtures().front().Data;
    const std::string rom = "rom = n.nsf, " + std::to_string(nsf.size()) + ", " + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", Crc32(nsf));
        return std::string(hex);
    }() + ", song\n";
    const std::string board = "[board b]\nsystem = S\n";
    const std::string path =
        WriteCatalogue("reload.txt", board + "[game n]\nboard = b\nmusic = tracks\n" + rom);
    const std::string user = UserCatalogue("reload.txt");
    unlink(user.c_str());
    WriteZip(TempDir() + "/n.zip", {{"n.nsf", nsf}});
    EngineProbe probe(path);
    probe.Files["n.zip"] = TempDir() + "/n.zip";
    ASSERT_EQ(m1snd_run(M1_CMD_LOAD_GAME, 0), 1);
    ASSERT_EQ(m1snd_get_info_int(M1_INT_CUR_GAME, 0), 0);

    WriteFile(user, Bytes("[game v]\nboard = b\ntitle = New\n"));
    EXPECT_EQ(m1snd_run(M1_CMD_RELOAD_CATALOGUE, 0), 2);
    EXPECT_EQ(GameNames(), (std::vector<std::string>{"n", "v"}));
    EXPECT_EQ(m1snd_get_info_int(M1_INT_CUR_GAME, 0), 0);
    EXPECT_EQ(m1snd_run(M1_CMD_START_SONG, 0), 1);

    WriteFile(path, Bytes(board + "[game other]\nboard = b\n[game n]\nboard = b\nmusic = tracks\n" + rom));
    EXPECT_EQ(m1snd_run(M1_CMD_RELOAD_CATALOGUE, 0), 3);
    EXPECT_EQ(m1snd_get_info_int(M1_INT_CUR_GAME, 0), -1);
    unlink(user.c_str());
}
