// Tests of the Track List's arithmetic: the row layout and colours, design pixels, the window's
// layout and the scrolling of MakeVisible.
#include "TrackListGeometry.h"
#include "TrackListRowLayout.h"

#include <gtest/gtest.h>

#include <ostream>

// QString sits in the global namespace, so GoogleTest finds this overload only if it stays outside
// the unnamed namespace below. It makes a failed comparison print the text in quotes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The number and its written form are given apart, so a case can tell which of the two the layout
// shows: 26 and "026", for example.
TTrackList Song(int no, const char* written, const char* title)
{
    TTrackList entry;
    entry.Song_No = no;
    entry.Song_St = QString::fromLatin1(written);
    entry.Text = QString::fromLatin1(title);
    return entry;
}

// Leaves Song_No and Song_St at their defaults, which the layout must take as an entry without a
// number column.
TTrackList TextLine(const char* text)
{
    TTrackList entry;
    entry.Text = QString::fromLatin1(text);
    return entry;
}

constexpr int Digit = 7; // width of "8"
// The top is 28, not 0, so a layout that forgot the row's own position would fail. The right edge,
// counted inclusively, is 299.
const QRect RowRect(0, 28, 300, 14);

struct TRowCase
{
    TTrackList Entry;
    bool Hexadecimal;
    const char* Number;
    // The expected width is one digit more than the number has characters: "0x0a" has 4 and takes
    // 5, "7" has 1 and takes 2.
    int ColumnDigits; // width of the number column in widths of "8"; 0 none
};

TEST(TrackListRowLayout, NumberColumnAndTextRectangle)
{
    // In hexadecimal the number is padded to two digits at least (3 gives 0x03) and grows beyond
    // that (4096 gives 0x1000). In decimal the written form is kept, leading zeros included.
    const TRowCase cases[] = {
        {Song(10, "10", "Ten"), true, "0x0a", 5},
        {Song(255, "255", "Max"), true, "0xff", 5},
        {Song(4096, "4096", "Big"), true, "0x1000", 7},
        {Song(3, "3", "Three"), true, "0x03", 5},
        {Song(123, "123", "Three digits"), false, "123", 4},
        {Song(1, "001", "As written"), false, "001", 4},
        {Song(26, "026", "Hex in the file"), false, "026", 4},
        {Song(7, "7", "One digit"), false, "7", 2},
        {TextLine("Stage 1"), false, "", 0},
        {TextLine("Stage 2"), true, "", 0},
    };
    for (const TRowCase& c : cases) {
        const TTrackListRow row = LayoutTrackListRow(c.Entry, RowRect, {}, c.Hexadecimal, Digit, {});
        EXPECT_EQ(row.Number, QString::fromLatin1(c.Number)) << c.Entry.Text.toStdString();
        EXPECT_EQ(row.Text, c.Entry.Text);
        // For "0x0a" this is 5 * 7 = 35, so the number takes 4 to 38 and the title starts at 39
        // with a width of 261. Without a number the column is 0 and the title starts at the
        // indent, 4.
        const int column = c.ColumnDigits * Digit;
        if (c.ColumnDigits > 0) {
            EXPECT_EQ(row.NumberRect, QRect(4, 28, column, 14)) << c.Entry.Text.toStdString();
        } else {
            EXPECT_TRUE(row.NumberRect.isNull()) << c.Entry.Text.toStdString();
        }
        // The title runs from after the column (or the indent alone) to the row's right edge.
        EXPECT_EQ(row.TextRect, QRect(4 + column, 28, 300 - 4 - column, 14)) << c.Entry.Text.toStdString();
    }
}

TEST(TrackListRowLayout, RowsAwayFromTheLeftEdgeKeepTheirIndent)
{
    // One digit takes two widths of 6, so the column starts at 20 + 4 = 24 and the title at 24 +
    // 12 = 36. QRect::right() is inclusive, hence 20 + 100 - 1 = 119.
    const TTrackListRow row = LayoutTrackListRow(Song(5, "5", "x"), QRect(20, 0, 100, 10), {}, false, 6, {});
    EXPECT_EQ(row.NumberRect.left(), 24);
    EXPECT_EQ(row.TextRect.left(), 36);
    EXPECT_EQ(row.TextRect.right(), 119);
}

struct TColourCase
{
    TTrackListRowState State;
    std::uint32_t Background;
    std::uint32_t Text;
    bool Bold;
    bool Focus;
};

TEST(TrackListRowLayout, ColoursBoldAndFocusFollowTheRowState)
{
    // Four different values, so that any mix-up shows. In the order given they are the normal
    // background, the normal text, the selected background and the text of the playing entry.
    const TTrackListColors colors{0x000001, 0x000002, 0x000003, 0x000004};
    // The state reads selected, focused, playing. Selection changes only the background and
    // playing changes only the text colour and weight, so the two combine without a rule of
    // precedence.
    const TColourCase cases[] = {
        {{false, false, false}, 0x000001, 0x000002, false, false},
        {{true, false, false}, 0x000003, 0x000002, false, false},
        // The entry that plays is bold in the playing colour, selected or not.
        {{false, false, true}, 0x000001, 0x000004, true, false},
        {{true, false, true}, 0x000003, 0x000004, true, false},
        {{true, true, false}, 0x000003, 0x000002, false, true},
    };
    for (const TColourCase& c : cases) {
        const TTrackListRow row =
            LayoutTrackListRow(Song(1, "1", "a"), RowRect, c.State, false, Digit, colors);
        // Labels a failure with the three flags as digits: "101" is selected and playing without
        // the focus.
        const std::string at = std::to_string(c.State.Selected) + std::to_string(c.State.Focused) +
                               std::to_string(c.State.Playing);
        EXPECT_EQ(row.Background, c.Background) << at;
        EXPECT_EQ(row.TextColor, c.Text) << at;
        EXPECT_EQ(row.BoldText, c.Bold) << at;
        // FocusRect is a flag that asks for the focus frame, not a rectangle.
        EXPECT_EQ(row.FocusRect, c.Focus) << at;
    }
}

TEST(TrackListRowLayout, TitlesStayOnOneLineWithTabsAndAmpersands)
{
    TTrackList entry = TextLine("");
    // The carriage return and the line feed are each replaced by a blank, so two blanks are
    // expected before "and 2".
    entry.Text = QStringLiteral("Rock & Roll\tpart 1\r\nand 2");
    const TTrackListRow row = LayoutTrackListRow(entry, RowRect, {}, false, Digit, {});
    // Tabs are expanded when drawn; "&" is no mnemonic; a line break becomes a blank.
    EXPECT_EQ(row.Text, QStringLiteral("Rock & Roll\tpart 1  and 2"));
}

struct TScaleCase
{
    int Value;
    int Dpi;
    int Scaled;
};

TEST(TrackListGeometry, DesignPixelsScaleWithTheDpiAndBack)
{
    // Halves round away from zero: 31 * 144 / 96 = 46.5 gives 47, and 3 at 144 gives 4.5, so 5.
    // The way back must return the start value: 47 * 96 / 144 = 31.3 gives 31. A DPI of 0 leaves
    // the value as it is.
    const TScaleCase cases[] = {
        {31, 96, 31}, {31, 120, 39},   {31, 144, 47}, {31, 192, 62},
        {3, 144, 5},  {-10, 192, -20}, {400, 0, 400},
    };
    for (const TScaleCase& c : cases) {
        EXPECT_EQ(Scale96(c.Value, c.Dpi), c.Scaled) << c.Value << " at " << c.Dpi;
        EXPECT_EQ(DesignPixels(c.Scaled, c.Dpi), c.Value) << c.Value << " at " << c.Dpi;
    }
}

TEST(TrackListGeometry, RowHeightIsTheFontHeightAndThreeDesignPixels)
{
    // Points become pixels by DPI / 72, rounded to nearest: 8 * 96 / 72 = 10.67 gives 11, and 8 *
    // 192 / 72 = 21.33 gives 21.
    EXPECT_EQ(FontPixelHeight(8, 96), 11);
    EXPECT_EQ(FontPixelHeight(9, 96), 12);
    EXPECT_EQ(FontPixelHeight(8, 192), 21);
    EXPECT_EQ(TrackListRowHeight(11, 96), 14);
    // A negative font height counts by its absolute value, so -11 gives the same row as 11.
    EXPECT_EQ(TrackListRowHeight(-11, 96), 14);
    // The three design pixels are scaled as well: 21 + 6 = 27.
    EXPECT_EQ(TrackListRowHeight(21, 192), 27);
}

TEST(TrackListGeometry, FontSizesOutsideReasonAreHeld)
{
    // Sizes from 1 to 144 pass unchanged. Zero and negative sizes fall back to 8, while larger
    // ones are cut to 144.
    const int cases[][2] = {{8, 8}, {1, 1}, {72, 72}, {0, 8}, {-12, 8}, {144, 144}, {5000, 144}};
    for (const auto& c : cases)
        EXPECT_EQ(TrackListFontPoints(c[0]), c[1]) << c[0];
}

TEST(TrackListGeometry, WindowLayoutFollowsTheClientArea)
{
    // The strip below the panel takes 31 pixels: 200 - 31 = 169. The list keeps 5 at each side and
    // 4 above and below, so it is 390 by 161.
    const TTrackListLayout at96 = LayoutTrackListWindow(QSize(400, 200), 96);
    EXPECT_EQ(at96.Panel1, QRect(0, 0, 400, 169));
    EXPECT_EQ(at96.ListBox1, QRect(5, 4, 390, 161));
    EXPECT_EQ(at96.LabelCentre, 183);
    EXPECT_EQ(at96.Reload.right(), 400 - 8 - 1);
    // 400 - 8 - 25 = 367 from the left, and 183 - 22 / 2 = 172 from the top.
    EXPECT_EQ(at96.Reload, QRect(367, 172, 25, 22)); // centred on the labels' line

    // Twice the size at twice the DPI doubles each of these values, for example 400 - 62 = 338 for
    // the panel.
    const TTrackListLayout at192 = LayoutTrackListWindow(QSize(800, 400), 192);
    EXPECT_EQ(at192.Panel1, QRect(0, 0, 800, 338));
    EXPECT_EQ(at192.ListBox1, QRect(10, 8, 780, 322));
    EXPECT_EQ(at192.LabelCentre, 366);

    // A client area smaller than the strip leaves no negative sizes.
    const TTrackListLayout tiny = LayoutTrackListWindow(QSize(5, 10), 96);
    // 10 - 31 would be -21, and the list's width 5 - 10 would be -5. Both are held at 0.
    EXPECT_EQ(tiny.Panel1.height(), 0);
    EXPECT_EQ(tiny.ListBox1.size(), QSize(0, 0));
}

TEST(TrackListGeometry, RowsThatFitLeaveFourDesignPixels)
{
    EXPECT_EQ(RowsThatFit(161, 14, 96), 11); // (161 - 4) / 14
    EXPECT_EQ(RowsThatFit(60, 14, 96), 4);
    // One pixel less than the case above loses a whole row: 59 - 4 = 55 holds only three rows of
    // 14.
    EXPECT_EQ(RowsThatFit(59, 14, 96), 3);
    EXPECT_EQ(RowsThatFit(60, 14, 192), 3); // (60 - 8) / 14
    EXPECT_EQ(RowsThatFit(10, 14, 96), 1);  // a row too low for any row still shows one
    // A row height of 0 must give 1 rather than a division by zero.
    EXPECT_EQ(RowsThatFit(100, 0, 96), 1);
}

struct TVisibleCase
{
    int Index;
    int Count;
    int Top;
    // Number of rows that fit, so the visible rows are Top to Top + Fit - 1.
    int Fit;
    int NewTop;
    const char* Why;
};

TEST(TrackListGeometry, MakeVisibleScrollsOnlyAsFarAsNeeded)
{
    // With top 10 and 10 rows, 10 to 19 are visible. Scrolling down gives index - fit + 1: 20
    // gives 11 and 45 gives 36. Scrolling up makes the index itself the top. Index 80 is first
    // held at 49, which gives 40, and a fit of 0 counts as 1.
    const TVisibleCase cases[] = {
        {5, 0, 0, 10, 0, "an empty list does not move"},
        {-1, 50, 7, 10, 7, "no row does not move"},
        {12, 50, 10, 10, 10, "a visible row does not move"},
        {19, 50, 10, 10, 10, "the last visible row does not move"},
        {20, 50, 10, 10, 11, "the row below becomes the last visible row"},
        {45, 50, 10, 10, 36, "far below: the row becomes the last visible row"},
        {9, 50, 10, 10, 9, "the row above becomes the first"},
        {0, 50, 30, 10, 0, "the first row"},
        {80, 50, 10, 10, 40, "past the end counts as the last row"},
        {30, 50, 10, 0, 30, "a list with no room still shows the row"},
    };
    for (const TVisibleCase& c : cases)
        EXPECT_EQ(MakeVisibleTop(c.Index, c.Count, c.Top, c.Fit), c.NewTop) << c.Why;
}

} // namespace
