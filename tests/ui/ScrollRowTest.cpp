// TScrollRow: waiting, stepping, the "   ***   " cycle, KeepScroll, dragging and rounding.
#include "ScrollRow.h"

#include <gtest/gtest.h>

namespace {

// Ten panel pixels per character: the separator is 90 wide.
int Measure(const QString& text)
{
    return int(text.size()) * 10;
}

QString Chars(int n)
{
    return QString(n, QLatin1Char('w'));
}

// Runs a row the way a caller does: one Step with the driver's settings, then the drawn text is
// stored in LastText. The fields are filled in order by braces, so {{}, Chars(40), 0.5, 0} means a
// fresh row, 400 pixels of text, half a pixel a tick and no wait.
struct TRowDriver
{
    TScrollRow Row;
    QString Text;
    double Step = 1.0;
    int Wait = 80;
    bool Keep = true;

    TScrollDraw Tick(bool advance = true)
    {
        const TScrollDraw d = Row.Step(Text, Step, Wait, Keep, advance, Measure);
        // Stored only after the step, so that during Step LastText still names the text of the
        // tick before.
        Row.LastText = Text;
        return d;
    }
};

} // namespace

TEST(ScrollRowTest, TextThatFitsNeverMoves)
{
    TRowDriver r{{}, Chars(31)};
    // 300 ticks are far more than the wait of 80, so a text of 310 pixels that was going to scroll
    // would have moved by now.
    for (int i = 0; i < 300; ++i) {
        const TScrollDraw d = r.Tick();
        ASSERT_EQ(d.Pos, 0);
        ASSERT_EQ(d.Text, Chars(31));
    }
    EXPECT_FALSE(r.Row.Scrolls());
}

TEST(ScrollRowTest, WideTextWaitsThenStepsWithTheRepeatAfterIt)
{
    TRowDriver r{{}, Chars(40)};
    for (int i = 0; i < 80; ++i) {
        const TScrollDraw d = r.Tick();
        ASSERT_EQ(d.Pos, 0) << i;
        ASSERT_EQ(d.Text, Chars(40)) << i;
    }
    const TScrollDraw d = r.Tick();
    EXPECT_EQ(d.Pos, -1);
    EXPECT_EQ(d.Text, Chars(40) + QStringLiteral("   ***   ") + Chars(40));
    EXPECT_EQ(r.Row.TextWidth, 400);
    // One cycle is the text and the separator, 400 + 90; after that distance the repeat stands
    // exactly where the text began.
    EXPECT_EQ(r.Row.CycleWidth, 490);
    EXPECT_TRUE(r.Row.Scrolls());
}

TEST(ScrollRowTest, WidthOfExactlyTheRowScrollsButCannotBeDragged)
{
    TScrollRow row;
    const auto measure = [](const QString& t) { return t == QStringLiteral("   ***   ") ? 90 : 318; };
    // 80 ticks of waiting and one step of 1.0 give the offset of -1. The row moves at a width of
    // 318, yet Scrolls() still says no at that same width.
    for (int i = 0; i < 81; ++i) {
        row.Step(QStringLiteral("x"), 1.0, 80, true, true, measure);
        row.LastText = QStringLiteral("x");
    }
    EXPECT_DOUBLE_EQ(row.Offset, -1.0);
    EXPECT_FALSE(row.Scrolls());
}

TEST(ScrollRowTest, PositionsRoundHalvesToEven)
{
    TRowDriver r{{}, Chars(40), 0.5, 0};
    // Without a wait the offsets are -0.5, -1, -1.5, -2, -2.5, -3, -3.5 and -4; each half goes to
    // the even neighbour, so -0.5 gives 0 and -2.5 gives -2.
    const int expected[] = {0, -1, -2, -2, -2, -3, -4, -4};
    for (int want : expected)
        EXPECT_EQ(r.Tick().Pos, want);
    // The title's step: 0.65 a tick.
    TRowDriver title{{}, Chars(40), 0.65, 0};
    for (int want : {-1, -1, -2, -3, -3, -4})
        EXPECT_EQ(title.Tick().Pos, want);
}

TEST(ScrollRowTest, WithoutKeepScrollARowStopsAfterOneCycle)
{
    TRowDriver r{{}, Chars(40), 1.0, 2, false};
    r.Tick();
    r.Tick();
    // After two waiting ticks come 489 steps down to -489; the next one would reach -490, a whole
    // cycle, and shows 0 instead.
    for (int i = 1; i < 490; ++i)
        ASSERT_EQ(r.Tick().Pos, -i);
    const TScrollDraw end = r.Tick(); // the cycle is complete
    EXPECT_EQ(end.Pos, 0);
    EXPECT_TRUE(r.Row.Done);
    for (int i = 0; i < 200; ++i) {
        const TScrollDraw d = r.Tick();
        ASSERT_EQ(d.Pos, 0);
        ASSERT_EQ(d.Text, Chars(40));
    }
    // A new text starts it again.
    r.Text = Chars(41);
    r.Tick();
    EXPECT_FALSE(r.Row.Done);
}

TEST(ScrollRowTest, WithKeepScrollARowWaitsAndScrollsAgain)
{
    TRowDriver r{{}, Chars(40), 1.0, 2, true};
    for (int i = 0; i < 2 + 490; ++i)
        r.Tick();
    // Done is set at the end of a cycle with Keep on as well; the next ticks wait twice at 0
    // before the row moves again.
    EXPECT_TRUE(r.Row.Done);
    EXPECT_EQ(r.Tick().Pos, 0);
    EXPECT_EQ(r.Tick().Pos, 0);
    EXPECT_EQ(r.Tick().Pos, -1);
}

TEST(ScrollRowTest, RedrawWithoutAdvanceMovesNothing)
{
    TRowDriver r{{}, Chars(40), 1.0, 3};
    r.Tick();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.Tick(false).Pos, 0);
    // One advancing tick counted the wait to 1 and the five redraws added nothing; two more ticks
    // complete the wait of 3 and the third one steps.
    EXPECT_EQ(r.Row.Wait, 1);
    r.Tick();
    r.Tick();
    r.Tick();
    EXPECT_EQ(r.Tick(false).Pos, -1);
    EXPECT_DOUBLE_EQ(r.Row.Offset, -1.0);
}

TEST(ScrollRowTest, ReduceKeepsPositionsWithinOneCycle)
{
    TScrollRow row;
    row.CycleWidth = 490;
    // Results lie above -490 and up to 0: 10 becomes 10 - 490 = -480, 500 needs two cycles off,
    // and -1000 gets two added.
    const std::pair<int, int> cases[] = {{0, 0},     {-1, -1},    {-490, 0},   {-491, -1},
                                         {10, -480}, {500, -480}, {-1000, -20}};
    for (auto [in, out] : cases)
        EXPECT_EQ(row.Reduce(in), out) << in;
    // Without a cycle there is nothing to wrap by, and the position comes back unchanged.
    row.CycleWidth = 0;
    EXPECT_EQ(row.Reduce(7), 7);
}

TEST(ScrollRowTest, DroppedTextStaysWhereItWasAndScrollsOnAtOnce)
{
    TRowDriver r{{}, Chars(40), 1.0, 80, false};
    r.Tick(); // still waiting at the start
    r.Row.BeginDrag(200);
    // The drag distance is counted from the press, 150 - 200 = -50, and is drawn even on a redraw
    // that advances nothing.
    r.Row.DragTo(150);
    TScrollDraw d = r.Tick(false);
    EXPECT_EQ(d.Pos, -50);
    EXPECT_EQ(d.Text, Chars(40) + QStringLiteral("   ***   ") + Chars(40));
    r.Row.DragTo(260); // dragged right: wraps into the previous cycle
    EXPECT_EQ(r.Tick(false).Pos, 60 - 490);
    // Drop moves the drag into Offset and sets the wait counter to its full 80, so the next tick
    // steps at once to -431.
    r.Row.Drop(80);
    EXPECT_FALSE(r.Row.Dragging);
    EXPECT_DOUBLE_EQ(r.Row.Offset, -430.0);
    EXPECT_EQ(r.Row.DragDelta, 0);
    EXPECT_EQ(r.Row.Wait, 80);
    EXPECT_FALSE(r.Row.Done);
    EXPECT_EQ(r.Tick().Pos, -431);
}

TEST(ScrollRowTest, StopAtStartAndInvalidate)
{
    TRowDriver r{{}, Chars(40), 1.0, 0, true};
    for (int i = 0; i < 10; ++i)
        r.Tick();
    r.Row.StopAtStart();
    r.Keep = false;
    EXPECT_EQ(r.Tick().Pos, 0);
    EXPECT_TRUE(r.Row.Done);
    // The text is the same as before, so only Invalidate can make the next step start over.
    r.Row.Invalidate();
    r.Tick();
    EXPECT_FALSE(r.Row.Done); // measured again and restarted
}
