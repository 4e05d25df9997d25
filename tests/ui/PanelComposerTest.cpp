// The base frame: digit cells, the digit blend, the meter and peaks, the icons, odd theme sizes.
#include "PanelComposer.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A complete theme at the sizes the tests count on. Digit cells lie 16 pixels apart, the icon
// strip holds six cells of 22, and the level strip holds six columns of 10: unlit, lit and peak
// for the left bar, then the same for the right.
TThemeData PatternTheme()
{
    TThemeData theme;
    theme.BackBitmap = Pattern24(376, 159, 3);
    theme.DigitsBitmap = Pattern24(415, 22, 50);
    theme.DigitsAlpha = Pattern24(415, 22, 90);
    theme.IconsBitmap = Pattern24(132, 28, 120);
    theme.LevelBitmap = Pattern24(60, 145, 200);
    return theme;
}

// A flat frame of one colour, so a pixel that still reads 9, 9, 9 shows that nothing was drawn
// there.
QImage Base()
{
    return Filled24(376, 159, QColor(9, 9, 9));
}

} // namespace

TEST(DigitCellsTest, CellsFollowSongNumberStatusAndTime)
{
    // Song -1 gives blank cells 20, three in decimal and four in hexadecimal. Decimal numbers are
    // padded to three digits and grow beyond that. Hexadecimal ones start with cells 0 and 16,
    // then at least two digits: 10 gives 0 10, 255 gives 15 15 and 256 gives 1 0 0. Cell 22 parts
    // minutes from seconds, and a blink count of 62 blanks the time digits to 21 but leaves 22 in
    // place.
    struct TCase
    {
        int Song;
        bool Hex;
        int Blink;
        std::vector<int> Cells;
    } cases[] = {
        {-1, false, 0, {20, 20, 20, 17, 0, 3, 22, 4, 5}},
        {-1, true, 0, {20, 20, 20, 20, 17, 0, 3, 22, 4, 5}},
        {5, false, 0, {0, 0, 5, 17, 0, 3, 22, 4, 5}},
        {1234, false, 0, {1, 2, 3, 4, 17, 0, 3, 22, 4, 5}},
        {10, true, 0, {0, 16, 0, 10, 17, 0, 3, 22, 4, 5}},
        {255, true, 0, {0, 16, 15, 15, 17, 0, 3, 22, 4, 5}},
        {256, true, 0, {0, 16, 1, 0, 0, 17, 0, 3, 22, 4, 5}},
        {0, false, 61, {0, 0, 0, 17, 0, 3, 22, 4, 5}},
        {0, false, 62, {0, 0, 0, 17, 21, 21, 22, 21, 21}},
        {0, false, 107, {0, 0, 0, 17, 21, 21, 22, 21, 21}},
    };
    for (const TCase& c : cases) {
        TDigitInput input;
        input.CurSong = c.Song;
        input.Hexadecimal = c.Hex;
        input.PauseBlink = c.Blink;
        // The icon number is itself a cell number and goes into the row unchanged.
        input.StatusIcon = 17;
        input.TimeMinText = QStringLiteral("03");
        input.TimeSecText = QStringLiteral("45");
        EXPECT_EQ(BuildDigitCells(input), c.Cells) << c.Song << (c.Hex ? " hex" : "") << " blink " << c.Blink;
    }
}

TEST(DigitCellsTest, ShortOrOddTimeTextsGiveBlankCells)
{
    TDigitInput input;
    input.CurSong = -1;
    input.TimeMinText = QStringLiteral("7");
    input.TimeSecText = QString();
    // A one-character text fills the first of its two cells and leaves the second blank, and an
    // empty text leaves both blank, so the row keeps its length. The 18 is the status icon when
    // none is set.
    EXPECT_EQ(BuildDigitCells(input), (std::vector<int>{20, 20, 20, 18, 7, 21, 22, 21, 21}));
}

TEST(DigitDrawTest, CellsAreBlendedByTheCoverageFormula)
{
    const TThemeData theme = PatternTheme();
    QImage base = Base();
    DrawBackground(base, theme);
    // QImage shares its pixels until one copy is written to, so this keeps the frame as it was
    // before the digits.
    const QImage before = base;
    DrawDigitCells(base, theme, {5, 22, 7});
    const struct
    {
        // Cells follow each other from x 48. Cell 22 is half as wide, so the third starts at 48 +
        // 16 + 8 = 72 and the row ends at 88.
        int Cell, X, W;
    } placed[] = {{5, 48, 16}, {22, 64, 8}, {7, 72, 16}};
    for (const auto& p : placed) {
        for (int r = 0; r < 22; ++r) {
            for (int c = 0; c < p.W; ++c) {
                const TRgb s = Px(theme.DigitsBitmap, p.Cell * 16 + c, r);
                const TRgb a = Px(theme.DigitsAlpha, p.Cell * 16 + c, r);
                const TRgb d = Px(before, p.X + c, 8 + r);
                // trunc((1 - a/255) d + s a/255) per channel.
                const auto blend = [](int d, int s, int a) {
                    // The small addend keeps a result that should be whole from being truncated
                    // one too low, as when equal colours of 77 sum to a hair under 77.
                    return int((1.0 - a / 255.0) * d + s * a / 255.0 + 1e-9);
                };
                const TRgb want{blend(d.R, s.R, a.R), blend(d.G, s.G, a.G), blend(d.B, s.B, a.B)};
                ASSERT_EQ(Px(base, p.X + c, 8 + r), want) << "cell " << p.Cell << " at " << c << "," << r;
            }
        }
    }
    // Nothing outside the three cells changes.
    EXPECT_TRUE(SameRect(base, 0, 0, before, 0, 0, 48, 159));
    EXPECT_TRUE(SameRect(base, 88, 0, before, 88, 0, 376 - 88, 159));
    // The cells fill rows 8 to 29, so the strip below them starts at 30.
    EXPECT_TRUE(SameRect(base, 48, 30, before, 48, 30, 40, 129));
}

TEST(DigitDrawTest, BlendOfKnownValues)
{
    TThemeData theme;
    theme.DigitsBitmap = Filled24(415, 22, QColor(10, 0, 255));
    theme.DigitsAlpha = Filled24(415, 22, QColor(128, 255, 0));
    QImage base = Filled24(376, 159, QColor(200, 77, 33));
    DrawDigitCells(base, theme, {0});
    // Red 200 under 10 at coverage 128: trunc(0.498 x 200 + 10 x 0.502) = 104; full coverage
    // gives the strip, none the background.
    EXPECT_EQ(Px(base, 48, 8), (TRgb{104, 0, 33}));
}

TEST(DigitDrawTest, WithoutCoverageTheCellsAreCopied)
{
    TThemeData theme = PatternTheme();
    // A null coverage image selects plain copying instead of blending.
    theme.DigitsAlpha = QImage();
    QImage base = Base();
    DrawDigitCells(base, theme, {1, 22, 2});
    EXPECT_TRUE(SameRect(base, 48, 8, theme.DigitsBitmap, 16, 0, 16, 22));
    // Cell 22 is narrow on the panel but still starts at 22 x 16 = 352 in the strip.
    EXPECT_TRUE(SameRect(base, 64, 8, theme.DigitsBitmap, 352, 0, 8, 22));
    EXPECT_TRUE(SameRect(base, 72, 8, theme.DigitsBitmap, 32, 0, 16, 22));
    EXPECT_EQ(Px(base, 88, 8), (TRgb{9, 9, 9}));
}

TEST(MeterDrawTest, BarsLightTheirStepsFromTheBottom)
{
    const TThemeData theme = PatternTheme();
    for (int level : {0, 1, 40, 48}) {
        QImage base = Base();
        TMeterState meter;
        meter.VUBarL = level;
        // Unequal levels in the last case show that each bar follows its own value.
        meter.VUBarR = level == 48 ? 1 : level;
        DrawMeter(base, theme, meter, false);
        // A step is 3 rows and a bar covers y 7 to 151. Level 40 lights 120 rows, from y 32 down,
        // taken from strip row 25 down: lit rows keep their place in the strip and are not
        // shifted.
        const int lit = 3 * level;
        // Unlit part above, lit part at the bottom, for the left bar.
        EXPECT_TRUE(SameRect(base, 8, 7, theme.LevelBitmap, 0, 0, 10, 145 - lit)) << level;
        EXPECT_TRUE(SameRect(base, 8, 152 - lit, theme.LevelBitmap, 10, 145 - lit, 10, lit)) << level;
        const int litR = 3 * meter.VUBarR;
        EXPECT_TRUE(SameRect(base, 20, 7, theme.LevelBitmap, 30, 0, 10, 145 - litR)) << level;
        EXPECT_TRUE(SameRect(base, 20, 152 - litR, theme.LevelBitmap, 40, 145 - litR, 10, litR)) << level;
        // The gap between the bars and the panel around them are untouched.
        EXPECT_EQ(Px(base, 18, 80), (TRgb{9, 9, 9}));
        EXPECT_EQ(Px(base, 8, 152), (TRgb{9, 9, 9}));
        EXPECT_EQ(Px(base, 8, 6), (TRgb{9, 9, 9}));
    }
    // Level 48 lights rows 1 to 144 of the strip: all but row 0.
    QImage base = Base();
    TMeterState meter;
    meter.VUBarL = 48;
    DrawMeter(base, theme, meter, false);
    EXPECT_TRUE(SameRect(base, 8, 7, theme.LevelBitmap, 0, 0, 10, 1));
    EXPECT_TRUE(SameRect(base, 8, 8, theme.LevelBitmap, 10, 1, 10, 144));
}

TEST(MeterDrawTest, PeakMarkerIsTheStepOfItsWholeLevel)
{
    const TThemeData theme = PatternTheme();
    TMeterState meter;
    // The fraction is dropped before scaling: 40.7 counts as 40, so the marker's top is at 152 -
    // 120 = 32. Scaling first would give 122 rows and a marker that stands between two steps.
    meter.VUPeakL = 40.7;
    meter.VUPeakR = 1.0;
    QImage base = Base();
    DrawMeter(base, theme, meter, true);
    EXPECT_TRUE(SameRect(base, 8, 152 - 120, theme.LevelBitmap, 20, 145 - 120, 10, 3));
    EXPECT_TRUE(SameRect(base, 8, 7, theme.LevelBitmap, 0, 0, 10, 145 - 120));
    // Level 1 is the lowest step, the last three rows of the bar.
    EXPECT_TRUE(SameRect(base, 20, 149, theme.LevelBitmap, 50, 142, 10, 3));

    // Below 1, or with peaks off, no marker.
    for (auto [peak, on] : {std::pair{0.99, true}, std::pair{30.0, false}}) {
        QImage plain = Base();
        meter.VUPeakL = peak;
        meter.VUPeakR = peak;
        DrawMeter(plain, theme, meter, on);
        EXPECT_TRUE(SameRect(plain, 8, 7, theme.LevelBitmap, 0, 0, 10, 145)) << peak;
        EXPECT_TRUE(SameRect(plain, 20, 7, theme.LevelBitmap, 30, 0, 10, 145)) << peak;
    }
}

TEST(IconDrawTest, EachStateShowsItsCell)
{
    const TThemeData theme = PatternTheme();
    // The three low bits run through all eight combinations, so an icon that depended on another's
    // state would show up.
    for (int mask = 0; mask < 8; ++mask) {
        TIconInput input;
        input.NormalizeActive = mask & 1;
        input.ListMode = mask & 2;
        input.AutoMoveOn = mask & 4;
        QImage base = Base();
        DrawIcons(base, theme, input);
        // In the strip each icon's active cell comes first and its inactive cell 22 pixels later.
        // On the panel the icons are 27 apart, which leaves 5 untouched columns between them,
        // starting at x 312.
        EXPECT_TRUE(SameRect(base, 290, 5, theme.IconsBitmap, input.NormalizeActive ? 0 : 22, 0, 22, 28))
            << mask;
        EXPECT_TRUE(SameRect(base, 317, 5, theme.IconsBitmap, input.ListMode ? 44 : 66, 0, 22, 28)) << mask;
        EXPECT_TRUE(SameRect(base, 344, 5, theme.IconsBitmap, input.AutoMoveOn ? 88 : 110, 0, 22, 28))
            << mask;
        EXPECT_EQ(Px(base, 312, 5), (TRgb{9, 9, 9}));
    }
}

// Any bitmap size and any digit width: nothing is read or written outside an image (the
// sanitizer build checks the memory), and what is inside is still drawn.
TEST(OddThemeTest, TooSmallBitmapsAndWildWidthsNeverLeaveABitmap)
{
    // The last two sizes are one pixel short each way of the level strip, 60 x 145, and the digit
    // strip, 415 x 22, where an off-by-one bound would show.
    const QSize sizes[] = {{1, 1}, {0, 0}, {3, 200}, {500, 2}, {59, 144}, {414, 21}};
    const int widths[] = {16, 0, -16, 300, INT_MAX, INT_MIN};
    for (QSize size : sizes) {
        for (int width : widths) {
            TThemeData theme;
            theme.Values.DIGIT_WIDTH = width;
            // Halving before negating keeps INT_MIN in range, since its own negation does not fit
            // an int.
            theme.Values.COLON_WIDTH = -(width / 2);
            for (QImage* image : {&theme.BackBitmap, &theme.DigitsBitmap, &theme.DigitsAlpha,
                                  &theme.IconsBitmap, &theme.LevelBitmap})
                *image = size.isEmpty() ? QImage() : Pattern24(size.width(), size.height());
            QImage base = Base();
            DrawBackground(base, theme);
            // Cells 99 and -3 lie beyond either end of the strip.
            DrawDigitCells(base, theme, {0, 16, 15, 15, 17, 21, 21, 22, 21, 21, 99, -3});
            TMeterState meter;
            meter.VUBarL = 48;
            meter.VUBarR = 1000;
            meter.VUPeakL = 48;
            // Three rows per step makes this 3e9, more than an int holds, so the level must be
            // limited before it becomes a row count.
            meter.VUPeakR = 1e9;
            DrawMeter(base, theme, meter, true);
            DrawIcons(base, theme, TIconInput{true, false, true});
            ASSERT_EQ(base.size(), QSize(376, 159));
        }
    }
    // A background smaller than the panel leaves black where it does not reach.
    TThemeData theme;
    theme.BackBitmap = Filled24(10, 10, Qt::white);
    QImage base = Base();
    DrawBackground(base, theme);
    EXPECT_EQ(Px(base, 5, 5), (TRgb{255, 255, 255}));
    EXPECT_EQ(Px(base, 20, 20), (TRgb{0, 0, 0}));
}

TEST(CopyRectTest, ClipsToBothImages)
{
    const QImage source = Pattern24(10, 10);
    QImage dest = Filled24(8, 8, Qt::black);
    // Clipping the left moves the start 2 columns on, to source x 5, and the missing source row
    // moves it 1 row down, to y 6. What remains is 5 columns, up to the source's right edge, and 2
    // rows, down to the destination's bottom.
    CopyRect24(dest, -2, 5, source, 3, -1, 20, 20);
    // Destination (0,6) receives source (5,0): both negative offsets are clipped away.
    EXPECT_EQ(Px(dest, 0, 6), Px(source, 5, 0));
    EXPECT_EQ(Px(dest, 4, 7), Px(source, 9, 1));
    EXPECT_EQ(Px(dest, 5, 7), (TRgb{0, 0, 0})); // beyond the source's right edge
    EXPECT_EQ(Px(dest, 0, 5), (TRgb{0, 0, 0})); // source row -1 does not exist
}
