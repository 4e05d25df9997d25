// Tests of the play time text form and the number texts it is made of.
#include "PlayTime.h"

#include <gtest/gtest.h>

namespace {

// Runs the number reader, the play time parser and the play time formatter over tables of input
// and expected result, then checks that the formatter's text parses back to the same time. A
// rejected number is reported as false, a rejected time as -1 milliseconds.
struct TNumberCase
{
    const char* Text;
    bool Valid;
    int Value;
};

TEST(ReadNumberText, ReadsDecimalAndHexadecimalForms)
{
    const TNumberCase cases[] = {
        {"42", true, 42},
        {"  42", true, 42},
        {"+7", true, 7},
        {"-7", true, -7},
        {"$1A", true, 26},
        {"x1a", true, 26},
        {"X1A", true, 26},
        {"0x1A", true, 26},
        {"0X1a", true, 26},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"$123456789", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"42 ", false, 0},
        {"4 2", false, 0},
        {"1a", false, 0},
        {"$1G", false, 0},
        {"1.5", false, 0},
        {"+-5", false, 0}, // one sign only
        {"- 5", false, 0},
    };
    for (const TNumberCase& c : cases) {
        // A marker that no valid case expects, so the second check shows that a failed read leaves
        // the caller's variable alone.
        int value = 12345;
        EXPECT_EQ(ReadNumberText(QString::fromLatin1(c.Text), value), c.Valid) << c.Text;
        EXPECT_EQ(value, c.Valid ? c.Value : 12345) << c.Text;
    }
}

struct TTimeCase
{
    const char* Text;
    int Ms;
};

TEST(ParsePlayTime, ReadsTheTextForm)
{
    // Fraction digits count by place: .5 is 500 ms, .05 is 50, and a third digit is dropped, so
    // 1:30.123 gives 90120. Too many minutes are no error: 61:00 comes back as 3599000, which is
    // 59:59.
    const TTimeCase cases[] = {
        {"", 0},           {"   ", 0},          {"1:30", 90000},
        {"1:30.5", 90500}, {"1:30.05", 90050},  {"95", 95000},
        {"0:00.3", 300},   {"61:00", 3599000},  {"1:5", 65000},
        {"1:30.", -1},     {"1:30.123", 90120}, {" 1:30 ", 90000},
        {"1:3x", -1},      {"abc", -1},         {"1:2:3", -1},
        {"1.5:00", -1},    {"1:30.x", -1},      {":30", -1},
        {"1:", -1},        {"0:00.1", 100},     {"99999999:00", 3599000},
        {"0:$1E", 30000},
    };
    for (const TTimeCase& c : cases)
        EXPECT_EQ(ParsePlayTime(QString::fromLatin1(c.Text)), c.Ms) << c.Text;
}

TEST(FormatPlayTime, WritesTheTextForm)
{
    // Single milliseconds are cut, not rounded: 65009 writes 1:05. Unlike the parser, the
    // formatter has no limit at an hour.
    const TTimeCase cases[] = {
        {"", 0},         {"", -5},           {"1:05", 65000}, {"1:05.5", 65500},  {"1:05.05", 65050},
        {"1:05", 65009}, {"1:05.25", 65250}, {"0:00.01", 10}, {"59:59", 3599000}, {"100:00", 6000000},
    };
    for (const TTimeCase& c : cases)
        EXPECT_EQ(FormatPlayTime(c.Ms), QString::fromLatin1(c.Text)) << c.Ms;
}

TEST(PlayTime, EveryWrittenTimeBelowAnHourReadsBackToTheHundredth)
{
    // Steps of 10 ms match the last digit written. The first value, 0, goes through the empty
    // text.
    for (int ms = 0; ms < 3600000; ms += 10)
        ASSERT_EQ(ParsePlayTime(FormatPlayTime(ms)), ms) << ms;
}

} // namespace
