// TDisplayPanel: composition order, the try-lock, minimised and empty panels, texts and scale.
#include "DisplayPanel.h"
#include "FakeDisplayHost.h"
#include "ImageScaling.h"
#include "PanelFixture.h"
#include "PanelLayout.h"
#include "TestImages.h"
#include "ThemeLoader.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Compares what the panel composed with frames the test works out itself. Expected() redraws the
// base frame from the same state, and TextPixels() measures what lies on top of it, so texts can
// be tested without knowing a glyph's exact pixels.
class DisplayPanelTest : public TPanelFixture
{
protected:
    // The base frame the panel should compose from the current state, built step by step.
    QImage Expected() const
    {
        // QImage's equality compares size and format as well as pixels, so both must match those
        // of the panel's own base frame.
        QImage base(376, 159, QImage::Format_RGB888);
        DrawBackground(base, FTheme);
        TDigitInput digits{FPlayer.CurSong,    FSettings.Hexadecimal, FPlayer.StatusIcon,
                           FPlayer.PauseBlink, FPlayer.TimeMinText,   FPlayer.TimeSecText};
        DrawDigitCells(base, FTheme, BuildDigitCells(digits));
        // The meter is the panel's own, as the last StepMeter() left it, so Expected() must be
        // called after stepping. The cast is there because this method is const and FPanel with
        // it.
        TDisplayPanel& panel = const_cast<TDisplayPanel&>(FPanel);
        DrawMeter(base, FTheme, panel.Meter(), FSettings.Peaks);
        DrawIcons(base, FTheme, TIconInput{FPlayer.NormalizeActive, FPlayer.ListMode, FSettings.AutoMoveOn});
        return base;
    }

    // Pixels of the view inside a rectangle that differ from the scaled base frame: the texts.
    int TextPixels(QRect r) const
    {
        // The base frame carries no texts, so once it is scaled to the view's size, whatever still
        // differs was drawn on the view afterwards. The rectangle is in view pixels: at ratio 2 a
        // caller doubles the design coordinates, as 47,42 becomes 94,84.
        const QImage& view = FPanel.PanelView();
        QImage plain;
        ScaleBitmap(&FPanel.PanelBase(), &plain, view.width(), view.height());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += view.pixel(x, y) != plain.pixel(x, y);
        return n;
    }
};

// Paints during a composition: the panel's own lock must turn it away, as must a nested compose.
class TReentrantHost : public TFakeDisplayHost
{
public:
    void BlitDisplay(const QRect&) override
    {
        // This runs inside DrawDisplay(), while the panel still holds its lock. If the nested
        // DrawDisplay() below were let through, it would blit again and land here again without
        // end.
        ++Blits;
        QImage target(376, 159, QImage::Format_RGB32);
        QPainter painter(&target);
        PaintedDuringCompose = Panel->PaintView(painter);
        Panel->DrawDisplay(true);
    }
    // The panel takes its host at construction, so this can only be set afterwards, and must be
    // before the first DrawDisplay().
    TDisplayPanel* Panel = nullptr;
    // Starts as true so that the test also fails if BlitDisplay() is never reached.
    bool PaintedDuringCompose = true;
};

} // namespace

TEST_F(DisplayPanelTest, BaseFrameIsComposedInOrder)
{
    FPlayer.CurSong = 12;
    FPlayer.StatusIcon = 17;
    FPlayer.TimeMinText = QStringLiteral("01");
    FPlayer.TimeSecText = QStringLiteral("59");
    FPlayer.NormalizeActive = true;
    FLevels.VULevelL = 30;
    FLevels.VULevelR = 12;
    // Moves the new levels into the meter. Without this step the frame would be compared with the
    // bars still at rest.
    FPanel.StepMeter();
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FPanel.PanelBase(), Expected());
    EXPECT_EQ(FHost.Blits, 1);
    EXPECT_EQ(FPanel.PanelView().size(), QSize(376, 159));
}

TEST_F(DisplayPanelTest, NothingIsComposedWhileMinimised)
{
    FPanel.DrawDisplay(true);
    const QImage before = FPanel.PanelBase();
    FPanel.AppMinimized = true;
    // This would change the digits if a frame were composed, which makes the comparison with the
    // earlier frame below mean something.
    FPlayer.CurSong = 5;
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FHost.Blits, 1);
    EXPECT_EQ(FPanel.PanelBase(), before);
    // The meter still steps.
    FLevels.VULevelL = 10;
    FPanel.StepMeter();
    // One step is enough for the bar to rise from rest to level 10.
    EXPECT_EQ(FPanel.Meter().VUBarL, 10);
}

TEST_F(DisplayPanelTest, PaintAndNestedCompositionSkipWhileTheBaseIsTaken)
{
    TReentrantHost host;
    TDisplayPanel panel(FTheme, FSettings, FPlayer, FTexts, FLevels, host);
    host.Panel = &panel;
    panel.SetClientSize({376, 159}, 1.0);
    panel.DrawDisplay(true);
    EXPECT_FALSE(host.PaintedDuringCompose);
    EXPECT_EQ(host.Blits, 1); // the nested composition was skipped
    QImage target(376, 159, QImage::Format_RGB32);
    QPainter painter(&target);
    // The target is a separate image, so the result depends only on the lock: a composition that
    // kept it would make this return false.
    EXPECT_TRUE(panel.PaintView(painter)); // and the lock was given back
}

TEST_F(DisplayPanelTest, PanelWithoutClientAreaGetsNoTextsAndZeroWidths)
{
    // Only the width is zero. Text widths must then come out as 0 even for a long line, while the
    // base frame is still composed and handed to the host once.
    FPanel.SetClientSize({0, 159}, 1.0);
    EXPECT_EQ(FPanel.DisplayTextWidth(QStringLiteral("Some text"), true), 0);
    FPlayer.SongLine = QString(100, QLatin1Char('W'));
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FPanel.SongRow().TextWidth, 0);
    EXPECT_EQ(FHost.Blits, 1);
}

TEST_F(DisplayPanelTest, PanelTooLargeForAViewFrameIsSkippedQuietly)
{
    // Even at three bytes a pixel such a view would need 120 GB, so no image can be had for it.
    // Measuring must then give 0, and drawing must still reach the host.
    FPanel.SetClientSize({200000, 200000}, 1.0);
    EXPECT_EQ(FPanel.DisplayTextWidth(QStringLiteral("Some text"), false), 0);
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FHost.Blits, 1);
}

TEST_F(DisplayPanelTest, TextsAreDrawnInTheirRowsAndClipped)
{
    FTexts.GameTitle = QStringLiteral("Street Racer");
    FPlayer.SongLine = QStringLiteral("#01 Opening");
    FTexts.InfoSystem = QStringLiteral("Arcade board");
    FPanel.DrawDisplay(true);
    const QImage& view = FPanel.PanelView();
    // The title row covers y 42 to 57 and the song row starts right below at 58. The thresholds
    // only ask for some ink, as the glyphs depend on the fonts installed.
    EXPECT_GT(TextPixels(QRect(47, 42, 318, 16)), 20);
    EXPECT_GT(TextPixels(QRect(47, 58, 318, 16)), 20);
    // Labels are always there; the system value follows its label.
    EXPECT_GT(TextPixels(QRect(47, 89, 100, 12)), 20);
    // The value starts where its label ends, so the label's measured width gives the left edge.
    // Looking there shows that the value was drawn and not just the label.
    EXPECT_GT(
        TextPixels(QRect(47 + FPanel.DisplayTextWidth(QStringLiteral("System:  "), false), 104, 60, 12)), 10);
    // Nothing above the title row or right of the rows.
    EXPECT_EQ(TextPixels(QRect(47, 34, 318, 8)), 0);
    EXPECT_EQ(TextPixels(QRect(366, 42, 10, 32)), 0);
    EXPECT_EQ(view.size(), QSize(376, 159));
}

TEST_F(DisplayPanelTest, LongMakerIsCutAtItsBox)
{
    FTexts.InfoMaker = QString(200, QLatin1Char('M'));
    FPanel.DrawDisplay(true);
    // The label is measured in its own bold font and against the view as paint device, so that the
    // view's resolution goes into the width. The value's box starts at that width past x 47 and is
    // 235 design units wide.
    const int labelWidth = QFontMetrics(
                               [] {
                                   QFont f(QStringLiteral("Tahoma"));
                                   f.setPointSizeF(8);
                                   f.setBold(true);
                                   return f;
                               }(),
                               &FPanel.PanelView())
                               .horizontalAdvance(QStringLiteral("Manufacturer:  "));
    const int right = ScaleX(47, 376) + labelWidth + ScaleX(235, 376);
    // The text must reach into the last 40 pixels before the box's edge and leave no pixel from
    // the edge to the end of the panel. The first check keeps the second from passing on a text
    // that is missing or short.
    EXPECT_GT(TextPixels(QRect(right - 40, 89, 40, 12)), 5);
    EXPECT_EQ(TextPixels(QRect(right, 89, 376 - right, 14)), 0);
}

TEST_F(DisplayPanelTest, TwiceTheRatioGivesTwiceThePixelsAndTheSameWidths)
{
    const QString text = QStringLiteral("Stage 1 - The Harbour at Night");
    const int width1 = FPanel.DisplayTextWidth(text, true);
    FPanel.ChangeScale({376, 159}, 2.0);
    // A string holding one NUL character equals no real text, not even the empty one, so whatever
    // comes next counts as a new text at the new scale.
    EXPECT_EQ(FPanel.TitleRow().LastText, QString(QChar(u'\0')));
    EXPECT_EQ(FPanel.SongRow().LastText, QString(QChar(u'\0')));
    const int width2 = FPanel.DisplayTextWidth(text, true);
    // Widths are in design units, so doubling the ratio must not double them. The few units
    // allowed are for glyph advances rounding differently at the two sizes.
    EXPECT_NEAR(width2, width1, 3);
    FTexts.GameTitle = text;
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FPanel.PanelView().size(), QSize(752, 318));
    EXPECT_EQ(FPanel.PanelView().devicePixelRatio(), 2.0);
    EXPECT_GT(TextPixels(QRect(94, 84, 636, 32)), 80);
}

TEST_F(DisplayPanelTest, StopScrollingHoldsBothRowsAtTheirStart)
{
    FPlayer.SongLine = QString(80, QLatin1Char('W'));
    FSettings.KeepScroll = false;
    // Enough draws for the wait at the start to pass and the line to begin moving left, which
    // makes the offset negative.
    for (int i = 0; i < 90; ++i)
        FPanel.DrawDisplay(true);
    EXPECT_LT(FPanel.SongRow().Offset, 0.0);
    FPanel.StopScrolling();
    for (TScrollRow* row : {&FPanel.TitleRow(), &FPanel.SongRow()}) {
        EXPECT_EQ(row->Offset, 0.0);
        EXPECT_EQ(row->Wait, 0);
        EXPECT_TRUE(row->Done);
    }
    // Another draw must not set the row moving again; the zero offset alone would not show that.
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FPanel.SongRow().Offset, 0.0);
}

namespace {

// A tick that composes only what changed must show exactly what composing everything shows.
class DisplayChangesTest : public ::testing::TestWithParam<double>
{
protected:
    DisplayChangesTest()
    {
        TThemeLoader::LoadBuiltinBitmaps(FTheme);
        // FFull composes everything on each tick and is the reference that FChanges is measured
        // against.
        FFull.SetIncremental(false);
        for (TDisplayPanel* panel : {&FChanges, &FFull})
            panel->SetClientSize({376, 159}, GetParam());
    }

    void Tick(int left, int right)
    {
        // Both panels must get the same levels and the same number of steps, or their meters drift
        // apart and the frames differ for a reason that has nothing to do with drawing.
        FLevelsA.VULevelL = FLevelsB.VULevelL = left;
        FLevelsA.VULevelR = FLevelsB.VULevelR = right;
        for (TDisplayPanel* panel : {&FChanges, &FFull}) {
            panel->StepMeter();
            panel->DrawDisplay(true);
        }
    }

    // Rows in which the two views differ.
    int Differences() const
    {
        const QImage& a = FChanges.PanelView();
        const QImage& b = FFull.PanelView();
        // Images of different shape cannot be compared row by row. The -1 makes the callers' check
        // for 0 fail without reading past the smaller one.
        if (a.size() != b.size() || a.format() != b.format())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            n += std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.bytesPerLine())) != 0;
        return n;
    }

    // Theme, settings, player and texts are shared, so one change in a test reaches both panels;
    // levels and hosts are separate. The panels use these members, so they must stay declared
    // after them.
    TThemeData FTheme;
    TSettings FSettings;
    TPlayerState FPlayer;
    TDisplayTexts FTexts;
    TMeterLevels FLevelsA;
    TMeterLevels FLevelsB;
    TFakeDisplayHost FHostA;
    TFakeDisplayHost FHostB;
    TDisplayPanel FChanges{FTheme, FSettings, FPlayer, FTexts, FLevelsA, FHostA};
    TDisplayPanel FFull{FTheme, FSettings, FPlayer, FTexts, FLevelsB, FHostB};
};

TEST_P(DisplayChangesTest, ChangedPartsGiveTheWholeFrame)
{
    FTexts.GameTitle =
        QStringLiteral("Thunder Harbor Racing Championship Edition (World, revision B) - arcade");
    FPlayer.SongLine =
        QStringLiteral("#12 Night Drive on the Coastal Highway, extended arrangement with the intro");
    FTexts.InfoMaker = QStringLiteral("Ostrel Test Works");
    FPlayer.CurSong = 12;
    FPlayer.StatusIcon = siPlaying;
    for (int tick = 0; tick < 400; ++tick) {
        if (tick % 60 == 0)
            FPlayer.TimeSecText = QString::asprintf("%.2d", tick / 60);
        if (tick == 100)
            FPlayer.ListMode = true;
        if (tick == 150) {
            FTexts.InfoSystem = QStringLiteral("Arcade system board");
            FTexts.InfoHardware = QStringLiteral("FM synthesis, PCM");
        }
        if (tick == 200) {
            FPlayer.IsPaused = true;
            FPlayer.StatusIcon = siPaused;
        }
        // The blink flips every 20 ticks: 200 / 20 = 10 gives off, 220 / 20 = 11 gives on. It goes
        // on after the pause ends at tick 260.
        if (tick >= 200)
            FPlayer.PauseBlink = (tick / 20) % 2;
        if (tick == 260) {
            FPlayer.IsPaused = false;
            FSettings.Hexadecimal = true;
            // A short line replaces a long one, so what is left of the old text must be cleared
            // too.
            FPlayer.SongLine = QStringLiteral("#13 Short");
        }
        if (tick == 300)
            FSettings.Peaks = !FSettings.Peaks;
        // The left level repeats every 7 ticks (0, 7, ... 42) while the right one runs through all
        // of 0 to 48. From tick 320 both are 0, so the bars fall and the last ticks have little
        // left to change.
        Tick(tick < 320 ? (tick * 7) % 49 : 0, tick < 320 ? (tick * 11) % 49 : 0);
        ASSERT_EQ(Differences(), 0) << "tick " << tick;
    }
    // A click redraws everything; the next ticks go on from there.
    FChanges.DrawDisplay(false);
    // FFull got no extra draw, so the frames agree only if the full redraw above did not count as
    // a tick for the scrolling rows.
    Tick(30, 10);
    EXPECT_EQ(Differences(), 0);
}

namespace {

class TNoThemeHost : public IThemeHost
{
public:
    void ApplyThemeColors(const TThemeValues&) override {}
};

// A theme folder unlike the built-in theme everywhere: patterned bitmaps, its own colours and
// wider digit cells.
void WriteTheme(const QString& folder)
{
    // The ASSERT macros leave only the function they stand in and need it to return void, as this
    // helper and the apply lambda below do.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/colors.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("TB_DESCCOLOR:=EBFA78\r\nTB_SONGCOLOR:=FFCD96\r\nIB_LABELCOLOR:=A5AA3C\r\n"
              "IB_DESCCOLOR:=F0EBC8\r\nDIGIT_WIDTH:=17\r\nCOLON_WIDTH:=9\r\n");
    // The digit strips must fit the widths written to colors.ini: 22 cells of 17 and one of 9 make
    // 383 pixels. Each bitmap has its own seed, so their patterns differ.
    const struct
    {
        const char* File;
        int W, H, Seed;
    } bitmaps[] = {{"back.bmp", 376, 159, 40},
                   {"digits.bmp", 17 * 22 + 9, 22, 90},
                   {"alpha.bmp", 17 * 22 + 9, 22, 150},
                   {"icons.bmp", 132, 28, 200},
                   {"level.bmp", 60, 145, 230}};
    for (const auto& b : bitmaps)
        ASSERT_TRUE(
            Pattern24(b.W, b.H, b.Seed).save(folder + QLatin1Char('/') + QLatin1String(b.File), "BMP"));
}

} // namespace

// The user picks another theme while a song plays, and later the built-in one again: the tick
// after each switch shows the whole panel in the new theme, though most ticks only move the meter.
TEST_P(DisplayChangesTest, ThemeSwitchedWhilePlayingGivesTheWholeFrame)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    WriteTheme(appDir + QStringLiteral("themes/Night"));
    QString themeName;
    TNoThemeHost host;
    // Each switch uses a new loader, so the current name lives outside it. An empty result means
    // the theme loaded, and an empty name picks the built-in theme.
    const auto apply = [&](const QString& name) {
        TThemeLoader loader(FTheme, themeName, host, appDir, TCodePage::Western);
        ASSERT_TRUE(loader.Theme(name).isEmpty());
        ASSERT_EQ(themeName, name);
    };
    FTexts.GameTitle = QStringLiteral("Thunder Harbor Racing");
    FPlayer.SongLine = QStringLiteral("#12 Night Drive");
    FTexts.InfoMaker = QStringLiteral("Ostrel Test Works");
    FTexts.InfoSystem = QStringLiteral("Arcade system board");
    FPlayer.CurSong = 12;
    FPlayer.StatusIcon = siPlaying;
    FPlayer.TimeMinText = QStringLiteral("01");
    FPlayer.TimeSecText = QStringLiteral("27");

    // Switches between ticks whose only change is the meter, and between ticks whose digits change.
    const struct
    {
        int Tick;
        const char* Theme;
    } switches[] = {{20, "Night"}, {40, ""}, {60, "Night"}, {61, ""}, {80, "Night"}};
    // A switch is applied before the tick, so that same tick must already show it. Up to tick 59
    // only the meter moves; from 60 the seconds change as well, and the switches at 60 and 61
    // follow each other directly.
    for (int tick = 0; tick < 100; ++tick) {
        for (const auto& s : switches)
            if (s.Tick == tick)
                apply(QLatin1String(s.Theme));
        if (tick >= 60)
            FPlayer.TimeSecText = QString::asprintf("%.2d", tick % 60);
        Tick(10 + tick % 3, 20 - tick % 2);
        ASSERT_EQ(Differences(), 0) << "tick " << tick << " under theme \"" << themeName.toStdString() << '"';
    }
}

// At 1.5 and 0.75 the height is no whole number of pixels (159 * 1.5 = 238.5), so the edges of a
// changed part can fall between view pixels, where a partial redraw most easily differs from a
// full one.
INSTANTIATE_TEST_SUITE_P(Ratios, DisplayChangesTest, ::testing::Values(1.0, 2.0, 1.5, 0.75));

TEST_F(DisplayPanelTest, AFrameLikeTheLastIsNeitherComposedNorShown)
{
    FPanel.DrawDisplay(true);
    FPanel.DrawDisplay(true);
    // Counted after the second draw, so only the third has to be free of blits.
    const int blits = FHost.Blits;
    FPanel.DrawDisplay(true);
    EXPECT_EQ(FHost.Blits, blits);

    // A moving meter shows only its own neighbourhood.
    FHost.Areas.clear();
    FLevels.VULevelL = 40;
    FPanel.StepMeter();
    FPanel.DrawDisplay(true);
    // Without this the loop below would pass when nothing was shown at all.
    ASSERT_FALSE(FHost.Areas.isEmpty());
    for (const QRect& area : FHost.Areas)
        EXPECT_LT(area.right(), 40) << area.x() << "," << area.y() << " " << area.width() << "x"
                                    << area.height();
}

} // namespace
