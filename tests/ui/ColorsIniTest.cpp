// colors.ini: which line sets what, comments, values, line numbers of errors.
#include "ColorsIni.h"

#include <gtest/gtest.h>

namespace {

struct TLineCase
{
    const char* Text;
    bool Ok;
    int ErrorLine;
    TThemeValues Expected;
};

TThemeValues With(void (*change)(TThemeValues&))
{
    TThemeValues v;
    change(v);
    return v;
}

} // namespace

TEST(ColorsIniTest, LinesSetTheKeysTheirRulesSay)
{
    const TLineCase cases[] = {
        {"TB_SONGCOLOR:=003F87\r\n", true, 0, TThemeValues()},
        {"MW_FRAMECOLOR := 123456\r\n", true, 0, With([](TThemeValues& v) { v.MW_FRAMECOLOR = 0x123456; })},
        // The first key in the fixed order wins, wherever it stands in the line.
        {"TB_DESCCOLOR MW_FRAMECOLOR:=ABCDEF\n", true, 0,
         With([](TThemeValues& v) { v.MW_FRAMECOLOR = 0xABCDEF; })},
        // "//" at column 1 is a comment; with blanks before it the line is searched like any other.
        {"// LW_BGCOLOR:=zz\n", true, 0, TThemeValues()},
        {"  // LW_BGCOLOR:=010203\n", true, 0, With([](TThemeValues& v) { v.LW_BGCOLOR = 0x010203; })},
        // Keys have exact case.
        {"lw_bgcolor:=zz\n", true, 0, TThemeValues()},
        // The reader puts the "$" in front itself.
        {"LW_BGCOLOR:=$010203\n", false, 1, TThemeValues()},
        {"LW_SELCOLOR:= \t ff\t \n", true, 0, With([](TThemeValues& v) { v.LW_SELCOLOR = 0xFF; })},
        {"LW_SELCOLOR:=\n", false, 1, TThemeValues()},
        {"LW_SELCOLOR:=FFFFFFFF\n", true, 0, With([](TThemeValues& v) { v.LW_SELCOLOR = 0xFFFFFFFF; })},
        {"LW_SELCOLOR:=100000000\n", false, 1, TThemeValues()},
        {"LW_SELCOLOR:=12 34\n", false, 1, TThemeValues()},
        // Only the first ":=" separates; the rest belongs to the value.
        {"LW_SELCOLOR:=12:=34\n", false, 1, TThemeValues()},
        // Without ":=" the value runs from the second character.
        {"XDIGIT_WIDTH\n", false, 1, TThemeValues()},
        {"DIGIT_WIDTH:=20\n", true, 0, With([](TThemeValues& v) { v.DIGIT_WIDTH = 20; })},
        {"COLON_WIDTH:= -7 \n", true, 0, With([](TThemeValues& v) { v.COLON_WIDTH = -7; })},
        {"COLON_WIDTH:=0\n", true, 0, With([](TThemeValues& v) { v.COLON_WIDTH = 0; })},
        {"DIGIT_WIDTH:=1F\n", false, 1, TThemeValues()},
        {"DIGIT_WIDTH:=99999999999\n", false, 1, TThemeValues()},
        {"DIGIT_WIDTH:=+5\n", true, 0, With([](TThemeValues& v) { v.DIGIT_WIDTH = 5; })},
        {"DIGIT_WIDTH:=-2147483648\n", true, 0,
         With([](TThemeValues& v) { v.DIGIT_WIDTH = -2147483647 - 1; })},
        {"DIGIT_WIDTH:=2147483648\n", false, 1, TThemeValues()},
        {"DIGIT_WIDTH:=-\n", false, 1, TThemeValues()},
        {"DIGIT_WIDTH:=\n", false, 1, TThemeValues()},
        // Only ASCII digits are digits ("\u0663" is an Arabic-Indic three).
        {"DIGIT_WIDTH:=\xd9\xa3\n", false, 1, TThemeValues()},
        // A byte-order mark does not hide the comment mark of the first line.
        {"\xEF\xBB\xBF// LW_BGCOLOR:=zz\r\nLW_BGCOLOR:=000002\r\n", true, 0,
         With([](TThemeValues& v) { v.LW_BGCOLOR = 2; })},
        {"no key here:=zz\n", true, 0, TThemeValues()},
        // A later line overrides an earlier one.
        {"TB_SONGCOLOR:=000001\nTB_SONGCOLOR:=000002\n", true, 0,
         With([](TThemeValues& v) { v.TB_SONGCOLOR = 2; })},
        // Comments and empty lines count in the line number of an error.
        {"// theme\n\nIB_DESCCOLOR:=000010\r\n\r\nIB_LABELCOLOR:=nothex\r\nLW_FONTCOLOR:=000001\r\n", false,
         5, With([](TThemeValues& v) { v.IB_DESCCOLOR = 0x10; })},
    };
    for (const TLineCase& c : cases) {
        TThemeValues values;
        const TColorsIniResult result = ReadColorsIni(QByteArray(c.Text), values, TCodePage::Western);
        EXPECT_EQ(result.Ok, c.Ok) << c.Text;
        EXPECT_EQ(result.ErrorLine, c.ErrorLine) << c.Text;
        EXPECT_EQ(values, c.Expected) << c.Text;
    }
}

TEST(ColorsIniTest, LinesThatAreNotUtf8AreReadInTheCodePageGiven)
{
    // In Shift-JIS 83 4D is one character; in 1252 it is "ƒM", which makes the line name a key.
    const QByteArray line = "\x83\x4DW_FRAMECOLOR:=zz\r\n";
    TThemeValues values;
    EXPECT_TRUE(ReadColorsIni(line, values, TCodePage::Japanese).Ok);
    EXPECT_EQ(ReadColorsIni(line, values, TCodePage::Western).ErrorLine, 1);
}

TEST(ColorsIniTest, ValueTrimsBlanksAndControlCharacters)
{
    EXPECT_EQ(ColorsIniValue(QStringLiteral("K := \x01 abc \x7f\x02")), QStringLiteral("abc \x7f"));
    EXPECT_EQ(ColorsIniValue(QStringLiteral("Kvalue")), QStringLiteral("value"));
    EXPECT_EQ(ColorsIniValue(QString()), QString());
}

TEST(ColorsIniTest, SurvivesBinaryGarbage)
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 131) ^ (i >> 3)));
    bytes.append("MW_FRAMECOLOR:=\xff\xfe\n");
    TThemeValues values;
    ReadColorsIni(bytes, values, TCodePage::Japanese);
    SUCCEED();
}
