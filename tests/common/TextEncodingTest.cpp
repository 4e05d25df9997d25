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
