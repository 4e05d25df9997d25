// Tests of the comma list splitter, the attribute reader and the flag text.
#include "CommonText.h"
#include "OstrelAssert.h"

#include <gtest/gtest.h>

TEST(SplitCommaList, FieldsPlainAndQuoted)
{
    struct Case
    {
        QString Text;
        QStringList Fields;
    };
    const Case cases[] = {
        {"", {}},
        {"1,2,3", {"1", "2", "3"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"only\"", {"only"}},
        {"YM2151, YM3012", {"YM2151", " YM3012"}},
    };
    for (const Case& c : cases) {
        QStringList list{"stale"};
        EXPECT_EQ(SplitCommaList(c.Text, list), c.Fields.size()) << c.Text.toStdString();
        EXPECT_EQ(list, c.Fields) << c.Text.toStdString();
    }
}

TEST(GetAttrValue, FindsQuotedValuesAfterABlankOrBracket)
{
    struct Case
    {
        QString Name;
        QString Text;
        QString Value;
    };
    const Case cases[] = {
        {"time", "<time=\"1:30\" fadeout=\"yes\">", "1:30"},
        {"fadeout", "<time=\"1:30\" fadeout=\"yes\">", "yes"},
        {"volume", "<channel name=\"FM 1\" volume=\"80\" />", "80"},
        {"time", "<playtime=\"1:30\">", ""}, // must follow a blank or "<"
        {"time", "<time=\"1:30>", ""},       // no closing quote
        {"Time", "<time=\"1:30\">", ""},     // case-sensitive
        {"time", "<time=\"\">", ""},
        {"time", "<time=", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAttrValue(c.Name, c.Text), c.Value) << c.Text.toStdString();
}

TEST(OnOffText, Flags)
{
    EXPECT_EQ(OnOffText(true), "ON");
    EXPECT_EQ(OnOffText(false), "OFF");
}

TEST(ParseDecimalInt, TakesASignedDecimalWithin32Bits)
{
    struct Case
    {
        const char* Text;
        std::optional<int> Value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+17", 17},
        {"-4000", -4000},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalInt(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    // Full-width digits are not decimal digits of our files.
    EXPECT_EQ(ParseDecimalInt(QString::fromUtf8("１")), std::nullopt);
    EXPECT_EQ(ScanDecimal(QStringLiteral("123456789012345678901234567890"))->Magnitude, DecimalSaturation);
}

// Our assertion is on in the build the tests run: a defect ends the program with its text.
TEST(OstrelAssert, IsOnInTheTestedBuildAndNamesTheDefect)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(OSTREL_ASSERT(1 + 1 == 3, "arithmetic is broken"), "arithmetic is broken");
    OSTREL_ASSERT(1 + 1 == 2, "arithmetic is broken"); // a true condition does nothing
}
