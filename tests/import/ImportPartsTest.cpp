// Tests of the importer's parts: playlists, set and entry names, track list text, catalogue text.
#include "ImportCatalogue.h"
#include "ImportFixtures.h"
#include "ImportPlanner.h"
#include "M3uPlaylist.h"
#include "SetNames.h"
#include "TTrackListFile.h"
#include "TrackListText.h"

#include <gtest/gtest.h>

namespace {

// Of the six entry lines only five survive: decimal track 0 is below the first track of an NSF, so
// that line is dropped and the plain file name after it moves up to index 4. The two tag lines
// fill the list's own fields and add no entry.
TEST(M3uPlaylist, ExtendedFields)
{
    const QByteArray text = "# @TITLE Ostrel Adventure\r\n"
                            "# @ARTIST B. Chiptune\r\n"
                            "adv.nsf::NSF,1,Title Screen,1:30,,5\r\n"
                            "adv.nsf::NSF,$0A,Stage 1\\, Forest,2:05.5,-,10\r\n"
                            "adv.nsf::NSF,3,Boss, Part 2,0:50,0:10-,\r\n"
                            "adv.kss::KSS,4,Zero based\r\n"
                            "adv.nsf::NSF,0,Invalid track\r\n"
                            "plain song.vgm\r\n";
    const TM3uPlaylist list = ParseM3u(text);
    EXPECT_EQ(list.Game, QStringLiteral("Ostrel Adventure"));
    EXPECT_EQ(list.Artist, QStringLiteral("B. Chiptune"));
    ASSERT_EQ(list.Entries.size(), 5u);
    const TM3uEntry& first = list.Entries[0];
    EXPECT_EQ(first.File, QStringLiteral("adv.nsf"));
    EXPECT_EQ(first.Type, QStringLiteral("NSF"));
    EXPECT_EQ(first.Track, 0); // decimal numbers count from 1
    EXPECT_EQ(first.Title, QStringLiteral("Title Screen"));
    EXPECT_EQ(first.LengthMs, 90000);
    EXPECT_FALSE(first.Loops);
    EXPECT_EQ(first.FadeMs, 5000);
    // The escaped comma stays in the title. The bare "-" in the loop field marks the song as
    // looping without giving a loop length, and 2:05.5 is 125.5 s, hence 125500.
    const TM3uEntry& second = list.Entries[1];
    EXPECT_EQ(second.Track, 10); // hexadecimal numbers count from 0
    EXPECT_EQ(second.Title, QStringLiteral("Stage 1, Forest"));
    EXPECT_EQ(second.LengthMs, 125500);
    EXPECT_TRUE(second.Loops);
    EXPECT_EQ(second.FadeMs, 10000);
    // The comma in this title is not escaped, so the parser has to see that " Part 2" is no time
    // and keep it in the title. "0:10-" names where the loop starts, not how long it is: 50000 -
    // 10000 leaves a LoopMs of 40000. The empty fade field stays -1, which differs from a fade of
    // 0.
    const TM3uEntry& third = list.Entries[2];
    EXPECT_EQ(third.Title, QStringLiteral("Boss, Part 2"));
    EXPECT_EQ(third.LengthMs, 50000);
    EXPECT_EQ(third.LoopMs, 40000);
    EXPECT_EQ(third.FadeMs, -1);
    // A decimal KSS number is taken as it stands, unlike the NSF ones above, where 1 became 0.
    EXPECT_EQ(list.Entries[3].Track, 4);
    EXPECT_EQ(list.Entries[4].File, QStringLiteral("plain song.vgm"));
    EXPECT_EQ(list.Entries[4].Track, -1);
}

// Playlists of Japanese rips are written in Shift-JIS; each line decides its own encoding, so one
// line in 1252 or UTF-8 does not spoil the others.
TEST(M3uPlaylist, ShiftJisTitlesAreReadWhateverTheSystemCodePage)
{
    // The lines need different decoders. \xE9 followed by a space is neither valid UTF-8 nor a
    // Shift-JIS pair, which leaves 1252. \xE6\x9B\xB2 is valid UTF-8 but would also pass as
    // Shift-JIS, so UTF-8 has to win where both fit.
    const QByteArray text = "# @TITLE \x83\x49\x83\x58\x83\x67\x83\x8C\x83\x8B\r\n" // オストレル
                            "game.hes::HES,$01,\x83\x49\x83\x8A\x83\x57\x83\x69\x83\x8B\x8B\xC8,1:30,,5\r\n"
                            "game.hes::HES,$02,Caf\xE9 Stage,0:45\r\n"
                            "game.kss::KSS,3,\xE6\x9B\xB2 3,0:30\r\n";
    const TM3uPlaylist list = ParseM3u(text);
    EXPECT_EQ(list.Game, QString::fromUtf8("オストレル"));
    ASSERT_EQ(list.Entries.size(), 3u);
    EXPECT_EQ(list.Entries[0].Title, QString::fromUtf8("オリジナル曲"));
    EXPECT_EQ(list.Entries[0].LengthMs, 90000);
    EXPECT_EQ(list.Entries[1].Title, QString::fromUtf8("Café Stage"));
    EXPECT_EQ(list.Entries[2].Title, QString::fromUtf8("曲 3"));
}

// One to three parts are accepted, so 1:02:03 is 3600 + 120 + 3 seconds. The fraction is a decimal
// one: .5 is 500 ms and .25 is 250 ms. Anything else gives -1, including 99999999 seconds, whose
// milliseconds do not fit a 32-bit int.
TEST(M3uPlaylist, Times)
{
    const struct
    {
        const char* Text;
        int Ms;
    } cases[] = {{"95", 95000}, {"1:30", 90000}, {"1:02:03", 3723000}, {"0:01.5", 1500}, {"0:01.25", 1250},
                 {"", -1},      {"1:2:3:4", -1}, {"abc", -1},          {"1:30x", -1},    {"99999999", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseM3uTime(QString::fromLatin1(c.Text)), c.Ms) << c.Text;
}

// Letters lose their accents and case, and punctuation goes. The ten letters of "pokemonred" stay
// whole, but "supermariobros3" is too long and becomes its first word plus the initials of the
// rest: super, m, b, 3. A title with nothing usable left falls back to "game".
TEST(SetNames, BasesAreShortSafeAndFromTheTitle)
{
    const struct
    {
        const char* Title;
        const char* Base;
    } cases[] = {
        {"Ostrel Run", "ostrelrun"},
        {"Super Mario Bros. 3", "supermb3"},
        {"Pokémon Red", "pokemonred"},
        {"../../etc/passwd", "etcpasswd"},
        {"A:B*C?D|E<F>G", "abcdefg"},
        {"ゲーム", "game"},
        {"", "game"},
        {"The Legend of Something Very Long", "thelosvl"},
        {"Don't Stop", "dontstop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetNameBase(QString::fromUtf8(c.Title)), QLatin1String(c.Base)) << c.Title;
}

TEST(SetNames, CollisionsGetANumber)
{
    // The unnumbered name counts as the first, so numbering starts at _2; with that taken too, the
    // next free one is _3.
    const QStringList taken = {QStringLiteral("ostrun"), QStringLiteral("ostrun_2")};
    const auto isTaken = [&](const QString& n) { return taken.contains(n); };
    EXPECT_EQ(UniqueSetName(QStringLiteral("ostrun"), isTaken), QStringLiteral("ostrun_3"));
    EXPECT_EQ(UniqueSetName(QStringLiteral("newgame"), isTaken), QStringLiteral("newgame"));
}

TEST(SetNames, EntryNamesAreSafeAndUnique)
{
    // One object serves the whole test because it remembers each name it gave out; the expected
    // numbers depend on the order of the calls.
    TEntryNames names;
    // The catalogue's rom lines separate their fields with commas, so a comma may not stay in an
    // entry name.
    EXPECT_EQ(names.Take(QStringLiteral("01 Title, Part 1.vgm")), QStringLiteral("01 Title_ Part 1.vgm"));
    EXPECT_EQ(names.Take(QStringLiteral("ゲーム.spc")), QStringLiteral("___.spc"));
    EXPECT_EQ(names.Take(QStringLiteral(".hidden")), QStringLiteral("music.hidden"));
    EXPECT_EQ(names.Take(QStringLiteral("song.vgm")), QStringLiteral("song.vgm"));
    // Names are compared without regard to case, though the result keeps the spelling it was
    // given.
    EXPECT_EQ(names.Take(QStringLiteral("Song.VGM")), QStringLiteral("Song_2.VGM"));
    EXPECT_EQ(names.Take(QString(200, QLatin1Char('a')) + QStringLiteral(".nsf")).size(), 64);
    // A file whose own name is the number another would be given, before and after it.
    EXPECT_EQ(names.Take(QStringLiteral("song_3.vgm")), QStringLiteral("song_3.vgm"));
    // _2 went to Song_2.VGM and _3 to a file really called that, so the first free number is 4. In
    // the same way song_5.vgm pushes the last name to 6.
    EXPECT_EQ(names.Take(QStringLiteral("SONG.vgm")), QStringLiteral("SONG_4.vgm"));
    EXPECT_EQ(names.Take(QStringLiteral("song_5.vgm")), QStringLiteral("song_5.vgm"));
    EXPECT_EQ(names.Take(QStringLiteral("song.vgm")), QStringLiteral("song_6.vgm"));
}

// Thousands of names that differ only in characters the entry names replace: every one distinct,
// numbered in turn (the speed is measured by ImportBench).
TEST(SetNames, ManyNamesThatFoldTogetherAllGetTheirOwn)
{
    TEntryNames names;
    QSet<QString> seen;
    for (int i = 0; i < 3000; ++i) {
        // Both characters become underscores, so every name folds to "__.vgm". The second
        // character also repeats after 80 rounds, which mixes in exact duplicates.
        const QString name =
            names.Take(QStringLiteral("曲") + QString(QChar(0x3042 + i % 80)) + QStringLiteral(".vgm"));
        EXPECT_FALSE(seen.contains(name.toCaseFolded())) << name.toStdString();
        seen.insert(name.toCaseFolded());
    }
    // Two replaced characters plus "_3000": the last number equals the count of names, so none was
    // skipped.
    EXPECT_TRUE(seen.contains(QStringLiteral("___3000.vgm")));
}

TEST(TrackListText, SongOptionsFromWhatTheFilesSay)
{
    // -1 stands for a value the file does not give; a fade of 0 is a known value and means no
    // fade.
    const auto song = [](int length, int intro, int loop, int fade, bool loops) {
        TTrackListSong s;
        s.LengthMs = length, s.IntroMs = intro, s.LoopMs = loop, s.FadeMs = fade, s.Loops = loops;
        return s;
    };
    // A looping song with no known fade gets 8 s on top of its length: 90 + 8 is 1:38. Without a
    // length, the time is the intro, two loops and the fade: 1 + 2 * 4 + 8 = 17 s. With nothing
    // known there are no options at all. 4000000 ms would be 66:40 and is held at 59:59.
    const struct
    {
        TTrackListSong Song;
        const char* Options;
    } cases[] = {
        {song(90000, -1, -1, -1, false), "<time=\"1:30\" fadeout=\"no\">"},
        {song(90000, -1, -1, -1, true), "<time=\"1:38\" fadeout=\"yes\" fadeoutlength=\"8\">"},
        {song(60000, -1, -1, 10000, true), "<time=\"1:10\" fadeout=\"yes\" fadeoutlength=\"10\">"},
        {song(60000, -1, -1, 0, true), "<time=\"1:00\" fadeout=\"no\">"},
        {song(-1, 1000, 4000, -1, true), "<time=\"0:17\" fadeout=\"yes\" fadeoutlength=\"8\">"},
        {song(-1, -1, -1, -1, true), ""},
        {song(5000, -1, -1, 500, true), "<time=\"0:05.5\" fadeout=\"yes\" fadeoutlength=\"2\">"},
        {song(4000000, -1, -1, -1, false), "<time=\"59:59\" fadeout=\"no\">"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongOptions(c.Song), QLatin1String(c.Options)) << c.Options;
}

TEST(TrackListText, FileReadsBackThroughTheTrackListReader)
{
    TTrackListPlan plan;
    // Each special character here could be taken for list syntax: a leading # starts a song line,
    // $end closes the list and <...> holds options. The writer puts a space before the # and after
    // the $, and escapes the angle brackets.
    plan.Game = QStringLiteral("#1 <Game> $end");
    plan.DefaultSong = 1;
    TTrackListSong a;
    a.SongNo = 0;
    a.Title = QStringLiteral("Intro <A> $main");
    a.LengthMs = 30000;
    // Without a title or length, this song must come out as "Track 2", its number counted from 1,
    // and with no options.
    TTrackListSong b;
    b.SongNo = 1;
    plan.Songs = {a, b};
    const QByteArray text = MakeTrackListText(plan);
    EXPECT_EQ(text, QByteArray(
                        "// Track list made by Ostrel's music import\r\n$version=2\r\n$default=1\r\n$main\r\n"
                        " #1 &lt;Game&gt; $ end\r\n"
                        "#000 Intro &lt;A&gt; $ main <time=\"0:30\" fadeout=\"no\">\r\n"
                        "#001 Track 2\r\n$end\r\n"));

    TTrackListEntries entries;
    // defaultSong starts at a value other than the expected 1, so the check at the end shows that
    // the reader set it.
    int defaultSong = 0, songMax = -1, fixedVolume = -1;
    const TTrackListResult result =
        TTrackListFile(TCodePage::Western).LoadTrackList(text, {entries, defaultSong, songMax, fixedVolume});
    EXPECT_TRUE(result.Loaded);
    EXPECT_TRUE(result.Messages.isEmpty());
    // The heading is an entry too, so the songs start at index 1. The reader undoes the &lt;
    // escapes, but the added spaces stay.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Text, QStringLiteral(" #1 <Game> $ end"));
    EXPECT_EQ(entries[1].Text, QStringLiteral("Intro <A> $ main"));
    EXPECT_EQ(entries[1].PlayTime, 30000);
    EXPECT_EQ(entries[2].Song_No, 1);
    EXPECT_EQ(defaultSong, 1);
}

TEST(ImportCatalogue, KnownNamesBoardsAndFiles)
{
    // The unclosed "[broken" at the end must not disturb what was read before it.
    const QByteArray text =
        "# comment\n[board genesis]\nsystem = Sega Genesis/MegaDrive\nhardware = YM2612, SN76489\n"
        "\n[game OstRun]\ntitle = Ostrel Run\nboard = genesis\nrom = a.vgm, 100, 0x0000abcd, song\n"
        "rom = b.bin, 5, 0\n[broken\n";
    TKnownCatalogue known;
    ReadKnownCatalogue(text, known);
    // Set names are looked up in lower case, while Files keeps the spelling of the section header.
    EXPECT_TRUE(known.SetNames.contains(QStringLiteral("ostrun")));
    EXPECT_EQ(known.FindBoard(QStringLiteral("Sega Genesis/MegaDrive"), QStringLiteral("YM2612, SN76489")),
              QStringLiteral("genesis"));
    // The key takes the CRC-32 first and then the size, the reverse of their order in a rom line.
    EXPECT_EQ(known.Files.value(TKnownCatalogue::FileKey(0xabcd, 100)), QStringLiteral("OstRun"));
    EXPECT_EQ(known.Files.size(), 1); // a CRC-32 of 0 names no file
    EXPECT_EQ(known.NewBoardId(QStringLiteral("Nintendo Game Boy")), QStringLiteral("imp_nintendo_game_boy"));
}

TEST(ImportCatalogue, SectionsInTheEngineFormat)
{
    // No manufacturer is set, so its line is left out rather than written empty.
    TCatalogueGame game;
    game.SetName = QStringLiteral("ostadv");
    game.Title = QStringLiteral("Ostrel Adventure");
    game.Year = QStringLiteral("1987");
    game.Board = QStringLiteral("imp_nes");
    game.DefaultSong = 2;
    game.Tracks = true;
    game.Roms = {{QStringLiteral("adv.nsf"), 132, 0x1234}};
    // Boards come before the games that refer to them, and each section opens with a blank line so
    // that the text can be appended to a catalogue. The size is written in decimal, the CRC-32 as
    // eight hexadecimal digits without a prefix.
    EXPECT_EQ(
        MakeCatalogueSections({{QStringLiteral("imp_nes"), QStringLiteral("NES"), QStringLiteral("2A03")}},
                              {game}),
        QByteArray("\n[board imp_nes]\nsystem = NES\nhardware = 2A03\n"
                   "\n[game ostadv]\ntitle = Ostrel Adventure\nyear = 1987\nboard = imp_nes\ndefault = 2\n"
                   "music = tracks\nrom = adv.nsf, 132, 00001234, song\n"));
}

TEST(ImportPlanner, NaturalOrder)
{
    // Runs of digits compare by value, so 2 comes before 10 and the zero in 01 does not matter; a
    // plain character comparison would put "10 End" before "2 Stage".
    QStringList names = {QStringLiteral("10 End.vgm"), QStringLiteral("2 Stage.vgm"),
                         QStringLiteral("01 Title.vgm"), QStringLiteral("b.vgm"), QStringLiteral("A.vgm")};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names,
              QStringList({QStringLiteral("01 Title.vgm"), QStringLiteral("2 Stage.vgm"),
                           QStringLiteral("10 End.vgm"), QStringLiteral("A.vgm"), QStringLiteral("b.vgm")}));
}

} // namespace
