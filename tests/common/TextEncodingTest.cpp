// Tests of UTF-8 detection and the legacy code pages.
#include "TextEncoding.h"

#include <gtest/gtest.h>

TEST(IsValidUtf8, AcceptsAndRejectsByTheLeadByteRule)
{
    struct Case
    {
        QByteArray Bytes;
        bool Valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9", true},      // 2-byte
        {"\xE3\x81\x82", true},     // 3-byte (Hiragana A)
        {"\xF0\x9F\x8E\xB5", true}, // 4-byte
        {"\xE0\x80\x80", true},     // overlong 3-byte forms are not rejected
        {"\xED\xA0\x80", true},     // nor surrogates
        {"\xC0\x80", false},        // C0 and C1 never lead
        {"\xC1\xBF", false},
        {"\x80", false},                 // a continuation byte cannot lead
        {"\xF8\x88\x80\x80\x80", false}, // five-byte leads are not UTF-8
        {"\xE3\x81", false},             // cut off by the end
        {"\xC3(", false},                // wrong following byte
        {"caf\xE9", false},              // 1252 text
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes.toHex().constData();
}

TEST(DecodeText, Utf8IsTakenAsUtf8)
{
    EXPECT_EQ(DecodeText(QByteArray("Stra\xC3\x9F"
                                    "e"),
                         TCodePage::Western),
              QString::fromUtf8("Straße"));
    EXPECT_EQ(DecodeText(QByteArray("\xE6\x9B\xB2"), TCodePage::Japanese), QString::fromUtf8("曲"));
}

TEST(DecodeText, Windows1252Fallback)
{
    // 0x80 is the euro sign, 0xE9 e-acute, 0x93/0x94 curly quotes in 1252.
    EXPECT_EQ(DecodeText(QByteArray("\x80 caf\xE9 \x93q\x94"), TCodePage::Western),
              QString::fromUtf8("€ café “q”"));
    // Bytes 1252 leaves undefined still come through, as the C1 control of the same value.
    EXPECT_EQ(DecodeText(QByteArray("a\x81z"), TCodePage::Western), QString::fromUtf8("a\u0081z"));
}

TEST(DecodeText, ShiftJisFallback)
{
    // "ゲーム音楽" in Shift-JIS (code page 932), with a half-width katakana and ASCII.
    const QByteArray sjis("\x83\x51\x81\x5B\x83\x80\x89\xB9\x8A\x79 \xB1 ok");
    EXPECT_EQ(DecodeText(sjis, TCodePage::Japanese), QString::fromUtf8("ゲーム音楽 ｱ ok"));
    // A lone lead byte at the end does not lose the text before it.
    EXPECT_EQ(DecodeText(QByteArray("ok\x83"), TCodePage::Japanese), QString::fromUtf8("ok\uFFFD"));
}

TEST(SplitTextLines, LfEndsALineAndCrBeforeItBelongsToTheEnd)
{
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\nc")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_EQ(SplitTextLines(QStringLiteral("x\ry\n")), (QStringList{"x\ry"}));
    EXPECT_TRUE(SplitTextLines(QString()).isEmpty());
}

TEST(DecodeTextLines, DecodesEachLineOnItsOwnAndDropsAByteOrderMark)
{
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "FIRST:=1\r\n"
                             "ROM_PATH:=\xE3\x83\xAD\xE3\x83\xA0\r\n" // UTF-8
                             "WAV_PATH:=caf\xE9\n"                    // 1252
                             "\r\n"
                             "LAST";
    const QStringList lines = DecodeTextLines(bytes, TCodePage::Western);
    const QStringList expected{QStringLiteral("FIRST:=1"), QString::fromUtf8("ROM_PATH:=ロム"),
                               QString::fromUtf8("WAV_PATH:=café"), QString(), QStringLiteral("LAST")};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(DecodeTextLines("", TCodePage::Western), QStringList());
    EXPECT_EQ(DecodeTextLines("a\n", TCodePage::Western), QStringList{QStringLiteral("a")});
    // A CR that does not end a line stays for the caller to judge.
    EXPECT_EQ(DecodeTextLines("a\rb\n", TCodePage::Western), QStringList{QStringLiteral("a\rb")});
}

// Header fields and playlist lines of rips name no encoding: each is decided by its own bytes.
TEST(GuessTextEncoding, DecidesEachFieldByItsBytes)
{
    struct Case
    {
        QByteArray Bytes;
        TTextGuess Guess;
        const char* Text; // UTF-8
    };
    const Case cases[] = {
        // Plain and well-formed UTF-8 stays UTF-8.
        {"", TTextGuess::Utf8, ""},
        {"Stage 1", TTextGuess::Utf8, "Stage 1"},
        {"\xE3\x82\xAA\xE3\x83\xAA", TTextGuess::Utf8, "オリ"},
        // Shift-JIS: kana rows, kanji pairs, half-width katakana runs.
        {"\x83\x49\x83\x8A\x83\x57\x83\x69\x83\x8B\x8B\xC8", TTextGuess::ShiftJis, "オリジナル曲"},
        {"BGM \x82\xCC\x82\xA4\x82\xBD 2", TTextGuess::ShiftJis, "BGM のうた 2"},
        {"\x91\xE6\x31\x96\xCA", TTextGuess::ShiftJis, "第1面"}, // kanji whose second bytes are high
        {"\x83\x49", TTextGuess::ShiftJis, "オ"},                // one kana on its own
        {"\xC4\xDE\xD7\xBA\xDE\xDD", TTextGuess::ShiftJis, "ﾄﾞﾗｺﾞﾝ"},
        {"\x81\x40\x93\xFA\x96\x7B", TTextGuess::ShiftJis, "\u3000日本"},
        // Valid 1252 that Shift-JIS cannot read: a lead byte before a blank, at the end, or a
        // user-defined or unassigned cell.
        {"Caf\xE9", TTextGuess::Western, "Café"},
        {"Caf\xE9 au lait", TTextGuess::Western, "Café au lait"},
        {"M\xF6tley Cr\xFC\x65", TTextGuess::Western, "Mötley Crüe"},
        {"na\xEFve", TTextGuess::Western, "naïve"},
        {"\x93Quoted\x94", TTextGuess::Western, "“Quoted”"},
        {"\x80 5", TTextGuess::Western, "€ 5"},
        // Both readings are well-formed; Western text keeps its accented letters apart between
        // ASCII, so these stay 1252 (Shift-JIS would give a rare kanji or a lone katakana).
        {"Pok\xE9mon", TTextGuess::Western, "Pokémon"},
        {"Stra\xDF\x65", TTextGuess::Western, "Straße"},
        {"CAF\xC9", TTextGuess::Western, "CAFÉ"},
        {"\x8Akoda", TTextGuess::Western, "Škoda"},
        {"\x91Til Dawn", TTextGuess::Western, "‘Til Dawn"},
        // Both well-formed, but two high bytes side by side: Japanese text puts its bytes in
        // pairs and runs, accented Western letters rarely stand together.
        {"\xC9\xC8", TTextGuess::ShiftJis, "ﾉﾈ"},
        // A byte 1252 leaves undefined next to a Shift-JIS reading.
        {"A\x90\x41", TTextGuess::ShiftJis, "A植"},
        // Neither: a lone lead byte at the end; 1252 keeps what it can.
        {"ok\x83", TTextGuess::Western, "okƒ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuessTextEncoding(c.Bytes.constData(), c.Bytes.size()), c.Guess)
            << c.Bytes.toHex().constData();
        EXPECT_EQ(DecodeGuessedText(c.Bytes), QString::fromUtf8(c.Text)) << c.Bytes.toHex().constData();
    }
}

TEST(GuessTextEncoding, LinesAreGuessedOneByOne)
{
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "# @TITLE \x83\x49\x83\x8A\x83\x57\x83\x69\x83\x8B\r\n"
                             "a.nsf::NSF,1,Caf\xE9\r\n"
                             "b.nsf::NSF,2,\xE6\x9B\xB2\n";
    const QStringList expected{QString::fromUtf8("# @TITLE オリジナル"),
                               QString::fromUtf8("a.nsf::NSF,1,Café"), QString::fromUtf8("b.nsf::NSF,2,曲")};
    EXPECT_EQ(DecodeGuessedTextLines(bytes), expected);
}
