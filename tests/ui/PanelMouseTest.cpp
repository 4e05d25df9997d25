// TPanelMouse: the mapping of positions, press, move feedback and release, as tables.
#include "PanelMouse.h"
#include "FakeDisplayHost.h"
#include "PanelFixture.h"
#include "ThemeLoader.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the mouse code against a real panel, with the same fake as both host and action sink.
// Tests set row widths and player flags directly and then read the panel, the settings and the
// fake to see what an event did.
class PanelMouseTest : public TPanelFixture
{
protected:
    // Makes the rows scroll (wider than 318) or fit.
    void Widths(int title, int song)
    {
        FPanel.TitleRow().TextWidth = title;
        FPanel.SongRow().TextWidth = song;
    }

    TPanelMouse FMouse{FPanel, FSettings, FPlayer, FHost, FHost};
};

} // namespace

TEST_F(PanelMouseTest, PositionsMapBackToPanelCoordinates)
{
    const struct
    {
        QSize Size;
        QPoint In, Out;
    } cases[] = {
        {{376, 159}, {10, 20}, {10, 20}},
        {{752, 318}, {601, 21}, {301, 11}}, // 300.5 and 10.5 round away from zero
        {{564, 239}, {563, 238}, {375, 158}},
        {{0, 0}, {5, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        // The mapping goes by the panel's current client size, so it is set before each position.
        // In the last case a size of zero must give the origin instead of a division by zero.
        FPanel.SetClientSize(c.Size, 1.0);
        EXPECT_EQ(FMouse.MapToPanel(c.In), c.Out) << c.Size.width();
    }
}

TEST_F(PanelMouseTest, MoveGivesCursorAndHintFeedback)
{
    using C = TPanelCursor;
    // An empty cursor or hint means the host was not asked at all, while an empty string is a
    // request to clear the hint. At y 45 the title row is hit and at y 60 the song row, and each
    // goes by its own width: 318 still fits and 319 scrolls.
    const struct
    {
        QPoint At;
        bool HasList;
        int TitleWidth, SongWidth;
        std::optional<C> Cursor;
        std::optional<QString> Hint;
        bool HintsOn;
    } cases[] = {
        {{300, 10}, false, 0, 0, C::Hand, PanelHints::Normalize, true},
        {{320, 10}, true, 0, 0, C::Hand, PanelHints::ListMode, true},
        {{320, 10}, false, 0, 0, std::nullopt, std::nullopt, false}, // no list: nothing changes
        {{350, 10}, false, 0, 0, C::Hand, PanelHints::AutoMove, true},
        {{100, 20}, false, 0, 0, C::Hand, std::nullopt, false},
        {{15, 100}, false, 0, 0, C::Hand, std::nullopt, false},
        {{100, 60}, false, 0, 400, C::SizeHorizontal, std::nullopt, false},
        {{100, 60}, false, 0, 318, C::Default, QString(), false},
        {{100, 45}, false, 319, 0, C::SizeHorizontal, std::nullopt, false},
        {{100, 45}, false, 300, 400, C::Default, QString(), false},
        {{200, 120}, false, 0, 0, C::Default, QString(), false},
    };
    for (const auto& c : cases) {
        // The fake keeps its last request, so without these resets a case that should ask for
        // nothing would see the previous answer.
        FHost.Cursor.reset();
        FHost.Hint.reset();
        FHost.HintsOn = false;
        FPlayer.HasList = c.HasList;
        Widths(c.TitleWidth, c.SongWidth);
        FMouse.MouseMove(c.At);
        EXPECT_EQ(FHost.Cursor, c.Cursor) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FHost.Hint, c.Hint) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FHost.HintsOn, c.HintsOn) << c.At.x() << "," << c.At.y();
    }
}

TEST_F(PanelMouseTest, PressStartsADragOrMovesTheWindow)
{
    // A press on an icon, the song number or the meter starts nothing, because those act on
    // release. The window moves only for a left press outside them and outside the rows, so a row
    // too short to scroll does not move it either.
    const struct
    {
        QPoint At;
        bool Left;
        int TitleWidth, SongWidth;
        bool TitleDrag, SongDrag, Move;
    } cases[] = {
        {{100, 60}, true, 400, 400, false, true, false},
        {{100, 60}, true, 400, 300, false, false, false}, // a fitting row: nothing at all
        {{100, 45}, true, 400, 400, true, false, false},
        {{300, 10}, true, 0, 0, false, false, false},
        {{100, 20}, true, 0, 0, false, false, false},
        {{15, 100}, true, 0, 0, false, false, false},
        {{15, 146}, true, 0, 0, false, false, true}, // below the meter's click area
        {{200, 120}, true, 0, 0, false, false, true},
        {{200, 120}, false, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        // These presses have no release, so a drag from one case would still be on in the next.
        FPanel.TitleRow().Dragging = false;
        FPanel.SongRow().Dragging = false;
        FHost.Moves.clear();
        Widths(c.TitleWidth, c.SongWidth);
        FMouse.MouseDown(c.At, c.Left);
        EXPECT_EQ(FPanel.TitleRow().Dragging, c.TitleDrag) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FPanel.SongRow().Dragging, c.SongDrag) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FHost.Moves.size(), c.Move ? 1 : 0) << c.At.x() << "," << c.At.y();
    }
    // The drag remembers the x of the press in panel coordinates.
    EXPECT_EQ(FPanel.SongRow().DragStart, 100);
}

TEST_F(PanelMouseTest, ReleaseTogglesWhatWasClicked)
{
    const struct
    {
        QPoint At;
        bool Left;
        bool HasList;
        QStringList Calls;
        bool AutoMoveFlips, PeaksFlip;
    } cases[] = {
        {{300, 10}, true, false, {QStringLiteral("Normalize")}, false, false},
        {{320, 10}, true, true, {QStringLiteral("ListMode")}, false, false},
        {{320, 10}, true, false, {}, false, false},
        {{350, 10}, true, false, {}, true, false},
        {{100, 20}, true, false, {QStringLiteral("Hex")}, false, false},
        {{15, 100}, true, false, {}, false, true},
        {{200, 120}, true, false, {}, false, false},
        {{300, 10}, false, false, {}, false, false},
    };
    for (const auto& c : cases) {
        FHost.Calls.clear();
        FPlayer.HasList = c.HasList;
        // The settings carry over from case to case, so each one is compared with its value just
        // before the click.
        const bool autoMove = FSettings.AutoMoveOn;
        const bool peaks = FSettings.Peaks;
        // No press comes first: the place and button of the release alone decide what toggles.
        FMouse.MouseUp(c.At, c.Left);
        EXPECT_EQ(FHost.Calls, c.Calls) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FSettings.AutoMoveOn != autoMove, c.AutoMoveFlips) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(FSettings.Peaks != peaks, c.PeaksFlip) << c.At.x() << "," << c.At.y();
    }
}

TEST_F(PanelMouseTest, NormalizeClickStoresTheNewStateInTheSetting)
{
    // This lets the fake flip the player's real flag. Otherwise the toggle would merely be
    // recorded, the flag would stay true and there would be no new state to store.
    FHost.NormalizeActive = &FPlayer.NormalizeActive;
    FPlayer.NormalizeActive = true;
    FSettings.Normalize = true;
    FMouse.MouseUp({300, 10}, true);
    EXPECT_FALSE(FPlayer.NormalizeActive);
    EXPECT_FALSE(FSettings.Normalize);
}

TEST_F(PanelMouseTest, DragFollowsThePointerAndTheDropTogglesNothing)
{
    FPlayer.SongLine = QString(80, QLatin1Char('W'));
    // Drawing measures the text, and a row must be known to be too wide before a press can start a
    // drag.
    FPanel.DrawDisplay(true);
    ASSERT_TRUE(FPanel.SongRow().Scrolls());
    FMouse.MouseDown({100, 60}, true);
    // Drawing may already have blitted, so the move is counted from here.
    const int blits = FHost.Blits;
    FMouse.MouseMove({300, 10}); // over an icon: still dragging, no feedback
    // Pointer x minus the x of the press, 300 - 100; the pointer may leave the row's height during
    // a drag.
    EXPECT_EQ(FPanel.SongRow().DragDelta, 200);
    EXPECT_EQ(FHost.Blits, blits + 1);
    EXPECT_FALSE(FHost.Hint.has_value());
    FMouse.MouseUp({300, 10}, true);
    // The release is over the Normalize icon, yet it ends the drag and goes no further.
    EXPECT_TRUE(FHost.Calls.isEmpty());
    EXPECT_FALSE(FPanel.SongRow().Dragging);
    // A drop sets the row's wait anew, to 80 for the song row and 100 for the title row below.
    EXPECT_EQ(FPanel.SongRow().Wait, 80);
    EXPECT_EQ(FHost.Cursor, TPanelCursor::Default);

    FTexts.GameTitle = QString(80, QLatin1Char('W'));
    FPanel.DrawDisplay(true);
    FMouse.MouseDown({100, 45}, true);
    FMouse.MouseMove({90, 45});
    FMouse.MouseUp({90, 45}, true);
    EXPECT_EQ(FPanel.TitleRow().Wait, 100);
}
