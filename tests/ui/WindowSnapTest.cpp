// WindowSnapTest: the snapping and attachment rules on plain rectangles.
#include "WindowSnap.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Runs the snapping functions on plain rectangles, without any window. Most checks are rows of one
// table: each row holds a function that computes a rectangle and the rectangle expected from it,
// and a single test body compares the two. The rows share a fixed work area, main window and
// neighbour, so their coordinates are small offsets from those edges. Separate tests cover when
// rectangles touch, which windows travel with the main one, and the snap distance at other DPI
// values. Rectangles print as (left,top,right,bottom) when a check fails.
static std::ostream& operator<<(std::ostream& os, const TSnapRect& r)
{
    return os << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
}

namespace {

// A 1920 x 1040 work area and the main window's 388 x 198 rectangle somewhere in the middle.
constexpr TSnapRect Work{0, 0, 1920, 1040};
// Right and Bottom lie just past the window, so the width is Right - Left: 888 - 500 = 388. Two
// windows touch without a gap when one's Right equals the other's Left.
constexpr TSnapRect Main{500, 300, 888, 498};
// Another window of the program, right of the main window and more than 9 pixels away.
constexpr TSnapRect Other{1000, 300, 1300, 600};

// Moves the top left corner and keeps the size.
TSnapRect At(const TSnapRect& r, int left, int top)
{
    return r.MovedTo(left, top);
}

// Has no Track List and no Mixer, so only the work area and the given targets can attract the main
// window.
TMainSnapScene Scene(std::vector<TSnapTarget> targets = {})
{
    return {Work, Main, std::nullopt, std::nullopt, std::move(targets)};
}

// Drags the main window from its place by the mouse steps given, as its window does: each proposal
// is the last placed rectangle moved by the mouse's travel.
TSnapRect DragMain(const TMainSnapScene& scene, std::vector<TSnapPoint> steps)
{
    // Keeps the position the window would have without snapping. Were each step judged from the
    // placed rectangle alone, a slow drag could not leave an edge, since every small step would
    // snap back.
    TMoveTrack track;
    track.Start({scene.Main.Left, scene.Main.Top});
    TSnapRect placed = scene.Main;
    for (const TSnapPoint& step : steps) {
        const TSnapRect proposed = placed.Translated(step.X, step.Y);
        placed = SnapMainWindow(track.FollowMouse(proposed), scene, {});
        // Has to follow each placement, because the next proposal starts from the placed rectangle
        // and not from where the mouse alone would have put the window.
        track.Fitted(placed);
    }
    return placed;
}

// Run is a function so that the snapping happens inside the test and not while the table is built.
// Name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct TSnapCase
{
    std::string Name;
    std::function<TSnapRect()> Run;
    TSnapRect Expected;
};

// Googletest finds this through the namespace of TSnapCase and prints the row's name instead of
// its raw bytes.
void PrintTo(const TSnapCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WindowSnapCases : public testing::TestWithParam<TSnapCase>
{
};

TEST_P(WindowSnapCases, PlacesTheWindow)
{
    EXPECT_EQ(GetParam().Run(), GetParam().Expected);
}

// A list sticking out 300 pixels left of the main window, touching its bottom.
constexpr TSnapRect WideList{200, 498, 600, 700};
// The Mixer right of that list, touching it but not the main window.
constexpr TSnapRect ChainMixer{600, 520, 1000, 800};

// Both windows are entered twice, as members of the group and as targets. The attachment passed
// along decides which role counts: an attached window extends the group's outline, an unattached
// one is something to snap to. With the main window at 305 and the list attached, the list's left
// edge is at 5 and goes to 0, which puts the main window at 300.
TMainSnapScene GroupScene()
{
    TMainSnapScene s = Scene({{WideList, TSnapWindowKind::TrackList}, {ChainMixer, TSnapWindowKind::Mixer}});
    s.TrackList = WideList;
    s.Mixer = ChainMixer;
    return s;
}

const TAttachment ListOnly{true, false, false};
// Here the Mixer is attached through the list. It reaches 1000 - 888 = 112 pixels past the main
// window's right edge, so the group meets the work area's edge when the main window's right edge
// is at 1920 - 112 = 1808.
const TAttachment Chain{true, false, true};
const TAttachment Both{true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Snapping, WindowSnapCases,
    testing::Values(
        // The work area's edges, at 9 and at 10 pixels.
        TSnapCase{"MainLeft9FromWorkAreaSnaps", [] { return SnapMainWindow(At(Main, 9, 300), Scene(), {}); },
                  At(Main, 0, 300)},
        TSnapCase{"MainLeft10FromWorkAreaStays",
                  [] { return SnapMainWindow(At(Main, 10, 300), Scene(), {}); }, At(Main, 10, 300)},
        TSnapCase{"MainTopAboveWorkAreaSnaps", [] { return SnapMainWindow(At(Main, 700, -9), Scene(), {}); },
                  At(Main, 700, 0)},
        TSnapCase{"MainBottom9FromWorkAreaSnaps",
                  [] { return SnapMainWindow(At(Main, 700, 1040 - 198 - 9), Scene(), {}); },
                  At(Main, 700, 1040 - 198)},
        TSnapCase{"MainFarBelowWorkAreaDoesNotSnapSideways",
                  [] { return SnapMainWindow(At(Main, 5, 1060), Scene(), {}); }, At(Main, 5, 1060)},
        // Another window's edges.
        TSnapCase{"MainRight9LeftOfWindowSnaps",
                  [] { return SnapMainWindow(At(Main, 1000 - 388 - 9, 350), Scene({{Other}}), {}); },
                  At(Main, 1000 - 388, 350)},
        TSnapCase{"MainRight10LeftOfWindowStays",
                  [] { return SnapMainWindow(At(Main, 1000 - 388 - 10, 350), Scene({{Other}}), {}); },
                  At(Main, 1000 - 388 - 10, 350)},
        TSnapCase{"FirstTargetThatSnapsWins",
                  [] {
                      // The main window's right edge is at 996, 9 pixels from this target and 4
                      // from Other. Both are within reach, and the one listed first wins although
                      // it is farther away.
                      const TSnapRect second{1005, 300, 1300, 600};
                      return SnapMainWindow(At(Main, 1000 - 388 - 4, 350), Scene({{second}, {Other}}), {});
                  },
                  At(Main, 1005 - 388, 350)},
        // The unsnapped position follows the mouse: 30 -> 5 snaps to 0, five more pixels right leave
        // it at 10, not at 5 (which would snap back).
        TSnapCase{"UnsnappedPositionFollowsTheMouse",
                  [] {
                      // The first step brings the left edge from 500 to 5, which snaps to 0. The
                      // second proposes 0 + 5 = 5, but the unsnapped position is 10, out of reach.
                      return DragMain(Scene(), {{-495, 0}, {5, 0}});
                  },
                  At(Main, 10, 300)},
        TSnapCase{"SnappedWhileTheMouseStaysWithin9",
                  [] {
                      // As above, but the unsnapped position ends at 9, still within reach, so the
                      // window stays at 0.
                      return DragMain(Scene(), {{-495, 0}, {4, 0}});
                  },
                  At(Main, 0, 300)},
        // Stacked windows align their edges; windows side by side do not.
        TSnapCase{"StackedAboveAlignsLeftEdges",
                  [] { return SnapMainWindow(At(Main, 1005, 300 - 198), Scene({{Other}}), {}); },
                  At(Main, 1000, 300 - 198)},
        TSnapCase{"SideBySideDoesNotAlignLeftEdges",
                  [] { return SnapMainWindow(At(Main, 1005, 350), Scene({{Other}}), {}); },
                  At(Main, 1005, 350)},
        TSnapCase{"BesideAlignsTops",
                  [] { return SnapMainWindow(At(Main, 1300, 306), Scene({{Other}}), {}); },
                  At(Main, 1300, 300)},
        TSnapCase{"BottomsAlignOnlyStrictlyBeside",
                  [] {
                      // The left edge at 1295 lies 5 pixels inside Other, which ends at 1300, so
                      // the two are not side by side and the bottoms at 603 and 600 stay apart.
                      // SnapVertically is called directly to keep horizontal snapping, which could
                      // close those 5 pixels, out of the case.
                      TSnapRect v = At(Main, 1295, 600 - 198 + 3);
                      SnapVertically(v, Other, TSnapRule::Window);
                      return v;
                  },
                  At(Main, 1295, 600 - 198 + 3)},
        TSnapCase{"BottomsAlignStrictlyBeside",
                  [] {
                      // Starting at 1300 the window no longer overlaps Other sideways, so its
                      // bottom goes from 603 to 600.
                      TSnapRect v = At(Main, 1300, 600 - 198 + 3);
                      SnapVertically(v, Other, TSnapRule::Window);
                      return v;
                  },
                  At(Main, 1300, 600 - 198)},
        // The group of the main window and what travels with it.
        TSnapCase{"GroupStopsWithTheListOnTheWorkAreaEdge",
                  [] { return SnapMainWindow(At(Main, 305, 300), GroupScene(), ListOnly); },
                  At(Main, 300, 300)},
        TSnapCase{"GroupIgnoresTheMainWindowsOwnLeftEdge",
                  [] { return SnapMainWindow(At(Main, 5, 300), GroupScene(), ListOnly); }, At(Main, 5, 300)},
        TSnapCase{"ChainedMixerStopsTheGroupOnTheRight",
                  [] { return SnapMainWindow(At(Main, 1808 - 388 - 6, 300), GroupScene(), Chain); },
                  At(Main, 1808 - 388, 300)},
        TSnapCase{"ChainedMixerIsNoTarget",
                  [] { return SnapMainWindow(At(Main, 1005, 550), GroupScene(), Chain); },
                  At(Main, 1005, 550)},
        TSnapCase{"BothAttachedSnapOnlyToTheWorkArea",
                  [] {
                      // The right edge would be at 996, 4 pixels from Other, and would snap if
                      // fewer windows were attached. With both attached, other windows are no
                      // targets.
                      TMainSnapScene s = GroupScene();
                      s.Targets.push_back({Other});
                      return SnapMainWindow(At(Main, 1000 - 388 - 4, 350), s, Both);
                  },
                  At(Main, 1000 - 388 - 4, 350)},
        TSnapCase{"UnattachedToolWindowsAreTargets",
                  [] { return SnapMainWindow(At(Main, 1005, 550), GroupScene(), {}); }, At(Main, 1000, 550)},
        // Tool windows: the work area aligns edges without stacking.
        TSnapCase{"ToolWindowAlignsWithTheWorkAreaEdge",
                  [] { return SnapToolWindow(At(Main, 7, 400), Work, {}); }, At(Main, 0, 400)},
        TSnapCase{"ToolWindowSnapsBelowAWindow",
                  [] { return SnapToolWindow(At(Main, 1004, 608), Work, {Other}); }, At(Main, 1000, 600)},
        // The visible rectangle of a window with a 7-pixel invisible border turned back.
        TSnapCase{"InvisibleBorderKeptOutsideTheSnap",
                  [] {
                      // The margins come out as 7 left, 0 top, 7 right and 7 bottom. A window at
                      // -3 has its visible left edge at 4, which snaps to 0, and adding the
                      // margins again puts the window at -7.
                      const TFrameMargins m = MarginsBetween(Main, {493, 300, 895, 505});
                      const TSnapRect v = ToVisible(At({493, 300, 895, 505}, -3, 300), m);
                      return ToWindow(SnapMainWindow(v, Scene(), {}), m);
                  },
                  TSnapRect{-7, 300, 395, 505}},
        // Resizing the Track List: only the dragged edge, within the DPI-scaled distance.
        TSnapCase{"SizedRightEdgeEndsOnTheMainWindow",
                  [] {
                      // The flags stand for left, top, right and bottom. The right edge at 491 is
                      // 9 pixels from 500 and snaps. The top at 305 is only 5 pixels from the main
                      // window's top but isn't being dragged, so it stays.
                      return SnapSizing({100, 305, 491, 600}, Work, {Main}, 9, {false, false, true, false});
                  },
                  TSnapRect{100, 305, 500, 600}},
        TSnapCase{"SizedRightEdge10AwayStays",
                  [] {
                      return SnapSizing({100, 305, 490, 600}, Work, {Main}, 9, {false, false, true, false});
                  },
                  TSnapRect{100, 305, 490, 600}},
        TSnapCase{"SizedRightEdgeAtTwiceTheDpi",
                  [] {
                      // 17 pixels away: too far for the plain distance of 9, but within the 18
                      // that apply at 192 DPI.
                      return SnapSizing({100, 305, 483, 600}, Work, {Main}, ScaledSnapDistance(192),
                                        {false, false, true, false});
                  },
                  TSnapRect{100, 305, 500, 600}},
        TSnapCase{"SizedCornerTakesBothEdges",
                  [] {
                      // The left edge goes from 4 to 0 and the bottom from 1035 to 1040. The right
                      // edge, 9 pixels from the main window, stays because it isn't dragged.
                      return SnapSizing({4, 305, 491, 1035}, Work, {Main}, 9, {true, false, false, true});
                  },
                  TSnapRect{0, 305, 491, 1040}}),
    [](const testing::TestParamInfo<TSnapCase>& info) { return info.param.Name; });

// Gaps up to 9 pixels count as touching, the same reach as for snapping. Rectangles that meet only
// at a corner touch too, but a gap of 10 in one direction is enough to part them.
TEST(WindowSnap, RectsTouchUnder10Pixels)
{
    const TSnapRect a{0, 0, 100, 100};
    struct
    {
        TSnapRect B;
        bool Touch;
    } cases[] = {
        {{0, 109, 100, 200}, true},   // 9 below
        {{0, 110, 100, 200}, false},  // 10 below
        {{109, 50, 200, 80}, true},   // 9 to the right
        {{-90, 50, -10, 80}, false},  // 10 to the left
        {{100, 100, 200, 200}, true}, // corner to corner
        {{110, 100, 200, 200}, false}, {{300, 0, 400, 100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectsTouch(a, c.B), c.Touch) << c.B;
}

// The expected flags are, in order, the list attached, the Mixer attached directly, and the Mixer
// attached through the list. A Mixer that touches the main window sets the second flag and leaves
// the third off. A hidden window is passed as no rectangle and can't be attached.
TEST(WindowSnap, AttachmentDecidedFromTouchingWindows)
{
    const TSnapRect below{500, 498, 700, 700};
    const TSnapRect right{888, 300, 1100, 500};
    const TSnapRect farAway{1500, 800, 1700, 900};
    struct
    {
        const char* Name;
        bool AttachWindow;
        std::optional<TSnapRect> List;
        std::optional<TSnapRect> Mixer;
        TAttachment Expected;
    } cases[] = {
        {"off", false, below, right, {}},
        {"list below", true, below, farAway, {true, false, false}},
        {"mixer right", true, farAway, right, {false, true, false}},
        {"both touching", true, below, right, {true, true, false}},
        {"chain", true, WideList, ChainMixer, {true, false, true}},
        {"hidden list", true, std::nullopt, right, {false, true, false}},
        {"hidden mixer", true, WideList, std::nullopt, {true, false, false}},
    };
    for (const auto& c : cases) {
        const TAttachment a = DecideAttachment(c.AttachWindow, Main, c.List, c.Mixer);
        EXPECT_EQ(a, c.Expected) << c.Name;
    }
}

// The distance grows in proportion to the DPI, from 9 at 96: at 120 it is 9 * 120 / 96 = 11.25,
// which gives 11.
TEST(WindowSnap, ScaledSnapDistanceRoundsToNearest)
{
    EXPECT_EQ(ScaledSnapDistance(96), 9);
    EXPECT_EQ(ScaledSnapDistance(120), 11);
    EXPECT_EQ(ScaledSnapDistance(192), 18);
}

} // namespace
