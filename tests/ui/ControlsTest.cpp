// The main window's controls without a screen: volume arithmetic, button pictures at a DPI, tray
// tips, menu states and the Track List font.
#include "ButtonImages.h"
#include "DpiScale.h"
#include "FontStyle.h"
#include "MainButtons.h"
#include "MainMenus.h"
#include "TrayTip.h"
#include "VolumeControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The system's volume as the tests see it: what was set, and a read waiting for its answer.
class TRecordingOutput : public IOutputVolume
{
public:
    void SetOutputVolume(int volume) override { Sets.push_back(volume); }
    void ReadOutputVolume(std::function<void(int)> onRead) override { Pending = std::move(onRead); }

    std::vector<int> Sets;
    std::function<void(int)> Pending;
};

// The built-in knob (10 x 20) in the 57 x 20 wedge at a DPI.
class VolumeTest : public ::testing::Test
{
protected:
    void SetUp() override { Place(96); }
    void Place(int dpi)
    {
        FVolume.SetKnobSize(10, 20);
        FVolume.SetGeometry(ScaleToDPI(57, dpi), ScaleToDPI(20, dpi), dpi);
    }

    TRecordingOutput FOutput;
    TVolumeControl FVolume{FOutput};
};

} // namespace

TEST(DpiScaleTest, RoundsHalvesAwayFromZero)
{
    const struct
    {
        int Value, Dpi, Expected;
    } cases[] = {{5, 96, 5}, {5, 192, 10}, {3, 120, 4}, {1, 144, 2}, {2, 144, 3}, {-3, 144, -5}, {10, 72, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToDPI(c.Value, c.Dpi), c.Expected) << c.Value << " at " << c.Dpi;
}

TEST_F(VolumeTest, StartsAt100UntilTheSystemAnswers)
{
    EXPECT_EQ(FVolume.Volume(), TVolumeControl::InitialVolume);
    // The left channel is the low 16 bits.
    FVolume.TakeSystemVolume(0x12345678);
    EXPECT_EQ(FVolume.Volume(), 0x5678);
    EXPECT_TRUE(FOutput.Sets.empty()); // reading sets nothing
}

TEST_F(VolumeTest, WheelAndKeysStepAndClamp)
{
    FVolume.SetVolume(0);
    FVolume.Wheel(10);
    EXPECT_EQ(FVolume.Volume(), 20480);
    EXPECT_EQ(FOutput.Sets.back(), 20480);

    const struct
    {
        int Start, Delta, Expected;
    } steps[] = {
        {65000, 2048, 65535}, {1000, -2048, 0}, {65535, 2048, 65535}, {0, -2048, 0}, {30000, 2048, 32048}};
    for (const auto& s : steps) {
        FVolume.SetVolume(s.Start);
        FVolume.ChangeVolume(s.Delta);
        EXPECT_EQ(FVolume.Volume(), s.Expected) << s.Start << " + " << s.Delta;
    }
    FVolume.SetVolume(0);
    FVolume.Wheel(-3);
    EXPECT_EQ(FVolume.Volume(), 0);
    FVolume.SetVolume(70000);
    EXPECT_EQ(FVolume.Volume(), 65535);
    FVolume.SetVolume(-5);
    EXPECT_EQ(FVolume.Volume(), 0);
}

TEST_F(VolumeTest, KnobStopsAtBothEndsOfItsTravel)
{
    for (const int dpi : {96, 192}) {
        Place(dpi);
        const int travel = ScaleToDPI(57, dpi) - ScaleToDPI(10, dpi);
        EXPECT_EQ(FVolume.Travel(), travel);
        FVolume.SetVolume(0);
        EXPECT_EQ(FVolume.KnobLeft(), 0);
        EXPECT_EQ(FVolume.Hint(), QStringLiteral("Volume: 0%"));
        FVolume.SetVolume(65535);
        EXPECT_EQ(FVolume.KnobLeft(), travel);
        EXPECT_EQ(FVolume.VolRect(), QRect(travel, 0, ScaleToDPI(10, dpi), ScaleToDPI(20, dpi)));
        EXPECT_EQ(FVolume.Hint(), QStringLiteral("Volume: 100%"));
        // Dragging past either end keeps the knob on the wedge.
        FVolume.MouseDown(5);
        FVolume.MouseMove(10000);
        EXPECT_EQ(FVolume.KnobLeft(), travel);
        EXPECT_EQ(FVolume.Volume(), 65535);
        FVolume.MouseMove(-100);
        EXPECT_EQ(FVolume.KnobLeft(), 0);
        EXPECT_EQ(FVolume.Volume(), 0);
    }
}

TEST_F(VolumeTest, PressAwayFromTheKnobJumpsAndOnItKeepsTheGrab)
{
    const struct
    {
        int Dpi, Press, JumpLeft, JumpVolume, Grab, Move, DragLeft, DragVolume;
    } cases[] = {
        // 96 dpi: travel 47, the pointer lands 5 pixels inside the knob.
        {96, 30, 25, 25 * 65535 / 47, 28, 40, 37, 37 * 65535 / 47},
        // 192 dpi: travel 94, 10 pixels inside.
        {192, 60, 50, 50 * 65535 / 94, 55, 80, 75, 75 * 65535 / 94},
    };
    for (const auto& c : cases) {
        Place(c.Dpi);
        FVolume.SetVolume(0);
        FOutput.Sets.clear();
        FVolume.MouseDown(c.Press);
        EXPECT_EQ(FVolume.KnobLeft(), c.JumpLeft) << c.Dpi;
        EXPECT_EQ(FVolume.Volume(), c.JumpVolume) << c.Dpi;
        ASSERT_EQ(FOutput.Sets.size(), 1u); // set at once
        EXPECT_EQ(FOutput.Sets.back(), c.JumpVolume);

        // Grabbed inside the knob: a press alone does not move it, a drag keeps the offset.
        FVolume.MouseDown(c.Grab);
        EXPECT_EQ(FVolume.KnobLeft(), c.JumpLeft) << c.Dpi;
        FVolume.MouseMove(c.Move);
        EXPECT_EQ(FVolume.KnobLeft(), c.DragLeft) << c.Dpi;
        EXPECT_EQ(FVolume.Volume(), c.DragVolume) << c.Dpi;
    }
}

TEST_F(VolumeTest, KnobEdgeIsNotOnTheKnob)
{
    FVolume.SetVolume(25 * 65535 / 47 + 1); // knob at 25
    ASSERT_EQ(FVolume.KnobLeft(), 25);
    FVolume.MouseDown(25); // on the left edge: not strictly inside, so it jumps
    EXPECT_EQ(FVolume.KnobLeft(), 20);
}

// The knob stays where the pointer put it even where the volume's own place would be a pixel
// short, and the hint says the knob's place.
TEST_F(VolumeTest, KnobStaysUnderThePointer)
{
    FVolume.SetVolume(65535);
    FVolume.MouseDown(6); // jumps to left 1
    EXPECT_EQ(FVolume.Volume(), 65535 / 47);
    EXPECT_EQ(FVolume.KnobLeft(), 1);
    EXPECT_EQ(FVolume.Hint(), QStringLiteral("Volume: 2%"));
}

TEST_F(VolumeTest, KnobAsWideAsTheWedgeLeavesTheVolume)
{
    FVolume.SetGeometry(10, 20, 96);
    FVolume.SetVolume(40000);
    FOutput.Sets.clear();
    FVolume.MouseDown(3);
    FVolume.MouseMove(8);
    EXPECT_EQ(FVolume.Volume(), 40000);
    EXPECT_TRUE(FOutput.Sets.empty());
    EXPECT_EQ(FVolume.KnobLeft(), 0);
    EXPECT_EQ(FVolume.Hint(), QStringLiteral("Volume: 61%"));
}

TEST_F(VolumeTest, WedgeScalesItsInsets)
{
    const TVolumeWedge at96 = FVolume.Wedge();
    EXPECT_EQ(at96.BottomLeft, QPoint(-1, 17));
    EXPECT_EQ(at96.BottomRight, QPoint(56, 17));
    EXPECT_EQ(at96.TopRight, QPoint(56, 2));
    EXPECT_EQ(at96.SlopeEnd, QPoint(0, 17));
    Place(192);
    const TVolumeWedge at192 = FVolume.Wedge();
    EXPECT_EQ(at192.BottomRight, QPoint(113, 34));
    EXPECT_EQ(at192.TopRight, QPoint(113, 4));
}

namespace {

// A strip of count states of w x h, each a square of its own colour on a keyed background.
QImage TestStrip(int count, int w, int h)
{
    QImage strip(w * count, h, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 255));
    for (int k = 0; k < count; ++k)
        for (int y = h / 4; y < h - h / 4; ++y)
            for (int x = w / 4; x < w - w / 4; ++x)
                strip.setPixel(k * w + x, y, qRgb(40 * k, 200 - 40 * k, 90));
    return strip;
}

} // namespace

TEST(ButtonImagesTest, CutsScalesAndKeysEveryState)
{
    const struct
    {
        int Dpi, ArtScale, CellWidth, CellHeight;
        QSize Expected;
    } cases[] = {{96, 1, 16, 12, {16, 12}},
                 {192, 1, 16, 12, {32, 24}},
                 {96, 2, 32, 24, {16, 12}},
                 {192, 2, 32, 24, {32, 24}},
                 {144, 1, 15, 13, {23, 20}}};
    for (const auto& c : cases) {
        const TButtonImageList list =
            BuildButtonImageList(TestStrip(4, c.CellWidth, c.CellHeight), 4, c.Dpi, c.ArtScale);
        ASSERT_EQ(list.Images.size(), 4u);
        EXPECT_EQ(list.Size, c.Expected) << c.Dpi << " x" << c.ArtScale;
        for (int k = 0; k < 4; ++k) {
            const QImage& image = list.Images[std::size_t(k)];
            EXPECT_EQ(image.size(), c.Expected);
            EXPECT_DOUBLE_EQ(image.devicePixelRatio(), c.Dpi / 96.0);
            // The bottom-left colour is gone everywhere it was; the state's own colour stays.
            EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
            EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
            const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
            EXPECT_EQ(qAlpha(centre), 255);
            EXPECT_NEAR(qRed(centre), 40 * k, 2);
            EXPECT_NEAR(qGreen(centre), 200 - 40 * k, 2);
        }
    }
}

TEST(ButtonImagesTest, SkipsWhatCannotBeCut)
{
    EXPECT_TRUE(BuildButtonImageList(QImage(), 3, 96).Images.empty());
    EXPECT_TRUE(BuildButtonImageList(TestStrip(1, 2, 4), 3, 96).Images.empty()); // 2 / 3 = 0 wide
    // No state count counts as one state.
    EXPECT_EQ(BuildButtonImageList(TestStrip(1, 8, 8), 0, 96).Images.size(), 1u);
}

TEST(ButtonImagesTest, RolesFollowTheStateCount)
{
    EXPECT_EQ(ButtonImageRoles(1), (TButtonImageRoles{0, -1, -1, 0}));
    EXPECT_EQ(ButtonImageRoles(2), (TButtonImageRoles{0, 1, -1, 0}));
    EXPECT_EQ(ButtonImageRoles(3), (TButtonImageRoles{0, 1, 2, 0}));
    EXPECT_EQ(ButtonImageRoles(4), (TButtonImageRoles{0, 1, 2, 3}));
}

// The built-in strips of the ten buttons cut into their state counts at design size and at twice it.
TEST(ButtonImagesTest, BuiltInStripsAtBothScales)
{
    Q_INIT_RESOURCE(controls);
    for (const TMainButtonDesign& design : MainButtonDesigns) {
        const QImage strip(QLatin1String(design.Strip));
        ASSERT_FALSE(strip.isNull()) << design.Name;
        EXPECT_EQ(strip.width() % (design.States * MainButtonArtScale), 0) << design.Name;
        const QSize designSize(strip.width() / design.States / MainButtonArtScale,
                               strip.height() / MainButtonArtScale);
        // The picture fits inside the button's frame.
        EXPECT_LE(designSize.width(), design.Geometry.width() - 4) << design.Name;
        EXPECT_LE(designSize.height(), design.Geometry.height() - 4) << design.Name;
        for (const int dpi : {96, 192}) {
            const TButtonImageList list = BuildButtonImageList(strip, design.States, dpi, MainButtonArtScale);
            EXPECT_EQ(int(list.Images.size()), design.States) << design.Name;
            EXPECT_EQ(list.Size, designSize * dpi / 96) << design.Name;
        }
    }
}

TEST(TrayTipTest, NoGameAndLongLines)
{
    const QString seventy = QString(70, QLatin1Char('s'));
    const QString sixtyFour = QString(64, QLatin1Char('t'));
    const struct
    {
        QString Tip, Kept, Shown;
    } cases[] = {
        {QStringLiteral(": #-1"), TrayTips::NotLoaded, QStringLiteral(": #-1")},
        {QStringLiteral(": 0xffffffff "), TrayTips::NotLoaded, QStringLiteral(": 0xffffffff ")},
        {QStringLiteral("sf2: #5"), QStringLiteral("sf2: #5"), QStringLiteral("sf2: #5")},
        {seventy, seventy.left(60) + QStringLiteral("..."), seventy.left(60) + QStringLiteral("...")},
        {sixtyFour, sixtyFour, sixtyFour},
        {TrayTips::Initial, TrayTips::Initial, TrayTips::Initial},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayTipForNewIcon(c.Tip), c.Kept) << c.Tip.toStdString();
        EXPECT_EQ(ShownTrayTip(c.Tip), c.Shown) << c.Tip.toStdString();
        EXPECT_LE(ShownTrayTip(c.Tip).size(), TrayTips::MaxTip);
    }
}

TEST(MainMenusTest, ContextMenuTicksFollowTheState)
{
    TSettings settings;
    TPlayerState player;
    settings.AutoMoveOn = false;
    settings.Hexadecimal = true;
    settings.AlwaysOnTop = true;
    player.NormalizeActive = true;
    player.ListMode = true;
    player.HasList = false;
    EXPECT_EQ(ContextMenuState(settings, player),
              (TContextMenuState{false, true, true, false, true, true, true}));
    settings.AutoMoveOn = true;
    player.HasList = true;
    player.NormalizeActive = false;
    EXPECT_EQ(ContextMenuState(settings, player),
              (TContextMenuState{true, false, true, true, true, true, true}));
    // No import while a game loads: both change the catalogue's use.
    player.Loading = true;
    EXPECT_FALSE(ContextMenuState(settings, player).ImportEnabled);
}

TEST(MainMenusTest, TrayMenuFollowsPlayAndTheOpenDialogs)
{
    const struct
    {
        bool Play, Options, Browser;
        TTrayMenuState Expected;
    } cases[] = {
        {false, false, false, {false, true, true}},
        {true, false, false, {true, true, true}},
        {true, true, false, {true, false, true}},
        {true, false, true, {true, true, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrayMenuState(c.Play, c.Options, c.Browser), c.Expected);
}

TEST(FontStyleTest, TrackListFontRoundTrips)
{
    for (const TTrackListFont& font : {TTrackListFont{QStringLiteral("DejaVu Sans"), 10, 1 | 2 | 8},
                                       TTrackListFont{QStringLiteral("DejaVu Serif"), 8, 0},
                                       TTrackListFont{QStringLiteral("DejaVu Sans"), 12, 4}}) {
        const QFont qfont = TrackListQFont(font);
        EXPECT_EQ(qfont.pointSize(), font.Size);
        EXPECT_EQ(TrackListFontOf(qfont), font);
    }
}
