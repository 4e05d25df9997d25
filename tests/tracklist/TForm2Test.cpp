// Tests of the Track List window offscreen: how rows are drawn, the mouse and keys on the list,
// the labels, the reload button, and the place, size and font it keeps in the settings.
#include "TForm2.h"
#include "IWindowMoveHandler.h"
#include "PlayerState.h"
#include "Settings.h"
#include "TOwnerDrawListBox.h"
#include "TSpeedButton.h"
#include "TTrackListEvents.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Builds the window over a player state and settings owned by the fixture, sends it mouse and key
// events, and judges it by the pixels it paints, the state of its list and the calls it makes.
// Tests change the settings and rows first and then call Create or Show, because the window takes
// its place, size and font in FormCreate. Calls to the program end up as text in TRecordingEvents.
// PrintTo stands outside the unnamed namespace because googletest finds it through the namespace
// of QString, and it makes failed comparisons print readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Strings = QStringList;

// Turns each call from the window into one line of Log, so that a single comparison checks which
// calls came, with what argument and in what order.
class TRecordingEvents : public TTrackListEvents
{
public:
    void ListBox1DblClick(int row) override { Log.append(QStringLiteral("DblClick %1").arg(row)); }
    bool ListBox1KeyDown(int key, Qt::KeyboardModifiers) override
    {
        Log.append(QStringLiteral("Key %1").arg(key));
        // True tells the window that the key is used up, and the list then does not act on it. The
        // key is logged before this, so taken keys show in Log too.
        return TakenKeys.contains(key);
    }
    void btnReloadClick() override { Log.append(QStringLiteral("Reload")); }

    Strings Log;
    QList<int> TakenKeys;
};

// Fills only the fields the window tests look at. The text is read as Latin-1, so the literals
// here have to stay within it.
TTrackList Entry(int no, const char* written, const char* text)
{
    TTrackList entry;
    entry.Song_No = no;
    entry.Song_St = QString::fromLatin1(written);
    entry.Text = QString::fromLatin1(text);
    return entry;
}

// Colours far apart, so that antialiased text still says whose it is.
constexpr TThemeValues TestTheme()
{
    // The low byte holds red and the high one blue, so 0x0000FF is red and 0x800000 a dark blue.
    TThemeValues values;
    values.MW_FRAMECOLOR = 0x00FF00;
    values.LW_BGCOLOR = 0x000000;
    values.LW_FONTCOLOR = 0xFFFFFF;
    values.LW_PLAYINGCOLOR = 0x0000FF; // red
    values.LW_SELCOLOR = 0x800000;     // dark blue
    return values;
}

// Compares red, green and blue separately, and all three must lie within the tolerance; 0 asks for
// the exact colour. The theme colour goes through ThemeColor first because its byte order differs
// from that of QRgb.
bool Near(QRgb pixel, std::uint32_t themeColour, int tolerance)
{
    const QColor c = ThemeColor(themeColour);
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance &&
           std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

class TForm2Test : public ::testing::Test
{
protected:
    TForm2Test()
    {
        // The place is counted from the corner of the real screen, so that it lies on the desktop
        // wherever that starts. The window does not take a place off the desktop.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Settings.ListLeft = screen.left() + 40;
        Settings.ListTop = screen.top() + 50;
        Settings.ListWidth = 420;
        Settings.ListHeight = 260;
        // Row 0 is a text line without a number. Rows 2 and 3 share one title, so that their ink
        // can be compared when only one of them plays.
        Player.TrackList = {Entry(-1, "", "Stage 1"), Entry(1, "001", "Opening"), Entry(2, "2", "Boss"),
                            Entry(3, "3", "Boss")};
    }

    // Leaves the window hidden, which is enough for tests of geometry and fonts. Settings have to
    // be complete before this call.
    void Create()
    {
        Form.FormCreate(Events);
        Form.ApplyTheme(TestTheme());
    }
    // Waits until the window is exposed, so that grabs and mouse events meet a window that is
    // really up. ASSERT_TRUE needs a function returning void, and on failure it leaves this helper
    // only, not the calling test.
    void Show()
    {
        Create();
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    TOwnerDrawListBox* List() const { return Form.ListBox(); }
    // Rows are painted on the viewport and mouse events go there, while key events are sent to the
    // list itself.
    QWidget* View() const { return List()->viewport(); }
    // Looks the child up by its object name and gives null if there is none, so a renamed label in
    // the window breaks the tests that use it.
    QLabel* Label(const char* name) const { return Form.findChild<QLabel*>(QLatin1String(name)); }
    TSpeedButton* Reload() const { return Form.findChild<TSpeedButton*>(QStringLiteral("btnReload")); }
    // Counts from the first row shown, which makes the result a viewport coordinate: with rows 14
    // pixels high and row 0 on top, row 3 starts at 42. Rows past the last are allowed and give
    // places in the empty area below the list.
    int RowTop(int row) const { return (row - List()->TopIndex()) * List()->ItemHeight(); }
    // The middle of the row's height, well away from its neighbours.
    QPoint RowPoint(int row) const { return QPoint(40, RowTop(row) + List()->ItemHeight() / 2); }
    QImage Rows() const { return View()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Pixels of one row near a theme colour, between x0 and x1.
    static int CountNear(const QImage& image, int top, int height, int x0, int x1, std::uint32_t colour,
                         int tolerance = 60)
    {
        // The column x1 is not counted, and it is cut to the image's width. The row itself is not
        // cut, so it has to lie within the image's height.
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = x0; x < std::min(x1, image.width()); ++x)
                count += Near(image.pixel(x, y), colour, tolerance);
        return count;
    }
    // Leaves out the first and last pixel lines of the row: for a row 14 high, 12 lines are looked
    // at. The tolerance of 8 lets a pixel differ slightly from the background without counting as
    // ink.
    static bool InkAt(const QImage& image, int x, int top, int height, std::uint32_t background)
    {
        for (int y = top + 1; y < top + height - 1; ++y)
            if (!Near(image.pixel(x, y), background, 8))
                return true;
        return false;
    }
    // The first and last columns of a row with a pixel that is not the background.
    static int FirstInk(const QImage& image, int top, int height, std::uint32_t background)
    {
        for (int x = 0; x < image.width(); ++x)
            if (InkAt(image, x, top, height, background))
                return x;
        return -1;
    }
    // Walks in from the right edge, so the first column with ink is the answer; -1 means that the
    // row is blank.
    static int LastInk(const QImage& image, int top, int height, std::uint32_t background)
    {
        for (int x = image.width() - 1; x >= 0; --x)
            if (InkAt(image, x, top, height, background))
                return x;
        return -1;
    }

    // These stand before Form because members are built in the order of their declaration and
    // destroyed in reverse: the window is given Player and Settings, and it is gone before they
    // are.
    TPlayerState Player;
    TSettings Settings;
    TRecordingEvents Events;
    TForm2 Form{Player, Settings, nullptr};
};

TEST_F(TForm2Test, PlayingRowIsBoldInThePlayingColourAndTheSelectedRowHasItsBackground)
{
    Settings.TrackListFont.Size = 14;
    // A row index counted from 0, not a song number, though both are 3 here.
    Player.CurListIndex = 3;
    Show();
    Form.SelectRow(1);
    // Grabbed after SelectRow, so one picture holds the selected row, the playing row and two
    // plain ones.
    const QImage image = Rows();
    const int h = List()->ItemHeight();
    const TThemeValues theme = TestTheme();

    // Backgrounds: only the selected row takes the selection colour.
    EXPECT_TRUE(Near(image.pixel(2, RowTop(1) + h / 2), theme.LW_SELCOLOR, 0));
    // Row 3 is in this list because playing alone does not change the background. Column 2 lies
    // left of the text, which starts at 4, so the exact colour can be asked for.
    for (int row : {0, 2, 3})
        EXPECT_TRUE(Near(image.pixel(2, RowTop(row) + h / 2), theme.LW_BGCOLOR, 0)) << row;
    // Below the last row: the list's colour.
    EXPECT_TRUE(Near(image.pixel(2, RowTop(4) + h / 2), theme.LW_BGCOLOR, 0));

    // Rows 2 and 3 both read "Boss"; row 3 plays, unselected: bold and in the playing colour.
    const int width = image.width();
    EXPECT_GT(CountNear(image, RowTop(3), h, 0, width, theme.LW_PLAYINGCOLOR), 10);
    // No pixel near white means that the whole title changed colour. Red blended into black cannot
    // pass for white, since its green and blue stay low.
    EXPECT_EQ(CountNear(image, RowTop(3), h, 0, width, theme.LW_FONTCOLOR), 0);
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(CountNear(image, RowTop(row), h, 0, width, theme.LW_PLAYINGCOLOR), 0) << row;
        EXPECT_GT(CountNear(image, RowTop(row), h, 0, width, theme.LW_FONTCOLOR), 10) << row;
    }
    // Both titles start after a column two widths of "8" wide; bold takes more ink than regular.
    const int titleLeft = 4 + 2 * List()->fontMetrics().horizontalAdvance(u'8');
    // Ink is counted as whatever is not background, so the blended edges of the letters count as
    // well. This needs two rows with the same background, which is why neither of them is the
    // selected one.
    const int area = h * (width - titleLeft);
    const int regular = area - CountNear(image, RowTop(2), h, titleLeft, width, theme.LW_BGCOLOR, 8);
    const int bold = area - CountNear(image, RowTop(3), h, titleLeft, width, theme.LW_BGCOLOR, 8);
    // Asks for more than a tenth on top, so that small differences in drawing do not pass for
    // bold: 200 regular pixels need at least 221 bold ones.
    EXPECT_GT(bold, regular + regular / 10) << regular << " " << bold;
}

TEST_F(TForm2Test, TextLinesStartFourPixelsInAndSongTitlesAfterTheirNumberColumn)
{
    Show();
    const QImage image = Rows();
    const int h = List()->ItemHeight();
    const std::uint32_t background = TestTheme().LW_BGCOLOR;
    const int textLine = FirstInk(image, RowTop(0), h, background);
    // The text is placed at 4, and the first letter may leave a column or two blank before its ink
    // begins.
    EXPECT_GE(textLine, 4);
    EXPECT_LE(textLine, 6);
    // "001" sits in the column too, from the same place.
    const int number = FirstInk(image, RowTop(1), h, background);
    EXPECT_GE(number, 4);
    EXPECT_LE(number, 6);
}

TEST_F(TForm2Test, HexadecimalModeWidensTheNumberColumn)
{
    // A single row, so the top of the row measured below is simply 0.
    Player.TrackList = {Entry(10, "10", "Ten")};
    Show();
    const std::uint32_t background = TestTheme().LW_BGCOLOR;
    const int digit = List()->fontMetrics().horizontalAdvance(u'8');
    // The title moves right with its column: "10" is three widths of "8" wide, "0x0a" five.
    const int decimal = LastInk(Rows(), 0, List()->ItemHeight(), background);
    Settings.Hexadecimal = true;
    Form.RepaintList();
    const int hex = LastInk(Rows(), 0, List()->ItemHeight(), background);
    // The column is one width wider than the number's text. The title is the same in both
    // pictures, so its right edge moves by just the growth of the column, 5 - 3 = 2 widths.
    EXPECT_EQ(hex - decimal, 2 * digit);
}

TEST_F(TForm2Test, RightClickSelectsTheRowUnderThePointerAndNoneBelowTheLast)
{
    Show();
    // Starts from a selected row, so that both the move to row 2 and the later loss of the
    // selection are real changes.
    Form.SelectRow(1);
    QTest::mousePress(View(), Qt::RightButton, {}, RowPoint(2));
    EXPECT_EQ(List()->ItemIndex(), 2);
    QTest::mouseRelease(View(), Qt::RightButton, {}, RowPoint(2));
    // The list has four rows, so row 6 is a place in the empty area below them.
    QTest::mousePress(View(), Qt::RightButton, {}, RowPoint(6));
    EXPECT_EQ(List()->ItemIndex(), -1);
    EXPECT_TRUE(Events.Log.isEmpty());
}

TEST_F(TForm2Test, DoubleClickOnARowHandsItOnAndBelowTheRowsDoesNothing)
{
    Show();
    QTest::mouseDClick(View(), Qt::LeftButton, {}, RowPoint(0));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, RowPoint(2));
    // Gives the double click below the rows a selection it could lose. Unlike a right click there,
    // it has to leave the selection as it is.
    Form.SelectRow(1);
    QTest::mouseDClick(View(), Qt::LeftButton, {}, RowPoint(7));
    EXPECT_EQ(List()->ItemIndex(), 1);
    // The window hands on every row; the program plays only songs.
    EXPECT_EQ(Events.Log, (Strings{QStringLiteral("DblClick 0"), QStringLiteral("DblClick 2")}));
    Events.Log.clear();
    // Reports the selected row through the same event as a double click, so the program needs no
    // second way to start an entry.
    Form.PlaySelectedEntry();
    EXPECT_EQ(Events.Log, Strings{QStringLiteral("DblClick 1")});
}

TEST_F(TForm2Test, KeysGoToTheProgramFirstAndTypedCharactersSearchNothing)
{
    Show();
    Form.FocusList();
    Form.SelectRow(0);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(List()->ItemIndex(), 1);
    // "B" would find "Boss" in a list box with incremental search.
    QTest::keyClick(List(), Qt::Key_B);
    EXPECT_EQ(List()->ItemIndex(), 1);
    // From here on the program takes Down, so the next press is logged but the selection stays on
    // row 1. End is not taken and still reaches the list.
    Events.TakenKeys = {Qt::Key_Down};
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(List()->ItemIndex(), 1);
    QTest::keyClick(List(), Qt::Key_End);
    EXPECT_EQ(List()->ItemIndex(), 3);
    // Backspace is the window's own key: it never reaches the list's table.
    QTest::keyClick(List(), Qt::Key_Backspace);
    // Both presses of Down are here, the one left to the list and the one taken by the program.
    // Backspace is missing.
    EXPECT_EQ(
        Events.Log,
        (Strings{QStringLiteral("Key %1").arg(Qt::Key_Down), QStringLiteral("Key %1").arg(Qt::Key_B),
                 QStringLiteral("Key %1").arg(Qt::Key_Down), QStringLiteral("Key %1").arg(Qt::Key_End)}));
}

TEST_F(TForm2Test, MakeVisibleScrollsTheRowToTheLastVisibleOne)
{
    Player.TrackList.clear();
    for (int i = 0; i < 100; ++i)
        Player.TrackList.append(Entry(i, "", "Song"));
    Show();
    // The number of whole rows that fit, with 4 pixels of the height not used for rows. If 15 fit,
    // row 50 becomes the last one shown when row 36 is on top.
    const int fit = (List()->height() - 4) / List()->ItemHeight();
    Form.MakeVisible(50);
    EXPECT_EQ(List()->TopIndex(), 50 - fit + 1);
    // This is the second row on screen after the call above: with 15 rows, row 37 under a top row
    // of 36. It is already visible, so the list must not move.
    Form.MakeVisible(52 - fit);
    EXPECT_EQ(List()->TopIndex(), 51 - fit);
    // An index past the end is no error; the list goes to its end, and the checks below ask that
    // row 99 is fully shown.
    Form.MakeVisible(500);
    EXPECT_LE(List()->TopIndex(), 99);
    EXPECT_GT(List()->TopIndex() + List()->FullRowsVisible(), 99);
    // Selecting a row scrolls it into view as well.
    Form.SelectRow(0);
    EXPECT_EQ(List()->TopIndex(), 0);
}

TEST_F(TForm2Test, NewRowsStartUnselectedAtTheTop)
{
    Player.TrackList.clear();
    for (int i = 0; i < 100; ++i)
        Player.TrackList.append(Entry(i, "", "Song"));
    Show();
    // Moves both the selection and the scroll position away from the start, so that the reset has
    // something to undo.
    Form.SelectRow(80);
    Player.TrackList.resize(2);
    // Has to follow the change to TrackList: this call brings the list to the new count, drops the
    // selection and returns to the top.
    Form.ResetRows();
    EXPECT_EQ(List()->Count(), 2);
    EXPECT_EQ(List()->ItemIndex(), -1);
    EXPECT_EQ(List()->TopIndex(), 0);
    // A row the list no longer has is no selection.
    Form.SelectRow(5);
    EXPECT_EQ(List()->ItemIndex(), -1);
}

TEST_F(TForm2Test, WarningLabelIsEmptiedByAClick)
{
    Show();
    Form.ShowWarning(QStringLiteral("Wave Clipped"));
    QLabel* warning = Label("Label2");
    EXPECT_EQ(warning->text(), QStringLiteral("Wave Clipped"));
    EXPECT_EQ(warning->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(warning, Qt::LeftButton, {}, QPoint(5, warning->height() / 2));
    EXPECT_TRUE(warning->text().isEmpty());
    // Without this attribute the label has no cursor of its own and shows its parent's, so the
    // hand appears only while there is a warning to click away.
    EXPECT_FALSE(warning->testAttribute(Qt::WA_SetCursor));
    Form.SetGainLabel(QStringLiteral("Fixed Volume: 80 %"));
    // The volume text has its own label, so it neither replaces a warning nor is emptied with one.
    EXPECT_EQ(Label("Label1")->text(), QStringLiteral("Fixed Volume: 80 %"));
}

TEST_F(TForm2Test, ReloadButtonHandsOnItsClickWithPicturesForThePixelRatio)
{
    Show();
    TSpeedButton* button = Reload();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Reload track list"));
    // The size is checked in logical pixels: at a pixel ratio of 2, a picture of 16 by 16 has 32
    // by 32 real ones. The assertion stops the test before a null picture is measured.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(button->Image(i).isNull()) << i;
        EXPECT_EQ(button->Image(i).deviceIndependentSize(), QSizeF(16, 16)) << i;
        EXPECT_EQ(button->Image(i).devicePixelRatio(), Form.devicePixelRatioF()) << i;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Events.Log, Strings{QStringLiteral("Reload")});
}

TEST_F(TForm2Test, PlaceSizeAndFontComeFromTheSettings)
{
    Create();
    EXPECT_EQ(Form.pos(), QPoint(Settings.ListLeft, Settings.ListTop));
    EXPECT_EQ(Form.size(), QSize(420, 260));
    EXPECT_EQ(List()->ItemHeight(), 14); // 8 points: 11 pixels and 3
    EXPECT_EQ(List()->font().family(), Settings.TrackListFont.Name);

    // The style 1 | 2 sets bold and italic together and leaves underline off. The window shows the
    // new font once ApplyListFont is called.
    Settings.TrackListFont = {QStringLiteral("DejaVu Sans"), 16, 1 | 2};
    Form.ApplyListFont();
    // At 96 dots per inch 16 points are 21.3 pixels, rounded to 21, and 3 more make 24.
    EXPECT_EQ(List()->ItemHeight(), 24);
    EXPECT_TRUE(List()->font().bold());
    EXPECT_TRUE(List()->font().italic());
    EXPECT_FALSE(List()->font().underline());
}

TEST_F(TForm2Test, SizeBelowTheMinimumAndAPlaceOffTheDesktopAreNotTaken)
{
    // A place that is not in the settings, so finding it again after Create shows that the stored
    // place was passed over rather than moved onto the screen.
    Form.move(10, 20);
    Settings.ListLeft = -4000;
    Settings.ListTop = -4000;
    Settings.ListWidth = 100;
    Settings.ListHeight = 50;
    Create();
    EXPECT_EQ(Form.pos(), QPoint(10, 20));
    // The stored 100 by 50 gives way to 400 by 200.
    EXPECT_EQ(Form.size(), QSize(400, 200));
}

TEST_F(TForm2Test, PlaceAndSizeGoBackToTheSettings)
{
    Show();
    Form.move(Settings.ListLeft + 30, Settings.ListTop + 20);
    Form.resize(510, 333);
    Form.StoreSettings();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Started at 40 and 50 from the screen's corner and moved by 30 and 20, so both distances are
    // now 70.
    EXPECT_EQ(Settings.ListLeft, screen.left() + 70);
    EXPECT_EQ(Settings.ListTop, screen.top() + 70);
    EXPECT_EQ(Settings.ListWidth, 510);
    EXPECT_EQ(Settings.ListHeight, 333);
}

TEST_F(TForm2Test, ShowingAndClosingSetTheListSetting)
{
    // Starts as false, so that a true afterwards can only come from showing the window.
    Settings.ShowTrackList = false;
    Show();
    EXPECT_TRUE(Settings.ShowTrackList);
    // Closing clears the setting, while the plain hide() further down does not. That difference
    // lets the list come back after the application was minimised.
    Form.CloseWindow();
    EXPECT_FALSE(Settings.ShowTrackList);
    EXPECT_FALSE(Form.IsWindowVisible());
    Form.ShowWindow();
    EXPECT_TRUE(Settings.ShowTrackList);
    // Hidden with the minimised application, the window keeps its setting.
    Form.hide();
    EXPECT_TRUE(Settings.ShowTrackList);
}

TEST_F(TForm2Test, LayoutFollowsTheWindowsSize)
{
    Show();
    Form.resize(500, 300);
    QWidget* panel = Form.findChild<QWidget*>(QStringLiteral("Panel1"));
    // The panel takes the full width and leaves 300 - 269 = 31 pixels at the bottom for the labels
    // and the button. The list keeps 5 pixels free at each side of it and 4 above and below.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 500, 269));
    EXPECT_EQ(List()->geometry(), QRect(5, 4, 490, 261));
    // One pixel of slack, since the centre of a rectangle is rounded to whole pixels.
    EXPECT_NEAR(Label("Label1")->geometry().center().y(), 283, 1);
    // QRect's right() is the last column inside the rectangle, so 491 leaves 8 of the 500 columns
    // free.
    EXPECT_EQ(Reload()->geometry().right(), 491);
    EXPECT_EQ(panel->palette().color(QPalette::Window), ThemeColor(TestTheme().MW_FRAMECOLOR));
}

TEST_F(TForm2Test, DraggingTheBodyMovesTheWindow)
{
    Show();
    const QPoint start = Form.pos();
    const QPoint body(2, Form.height() - 3);
    // The point has to belong to the window itself. With a child there, a real press would go to
    // the child and start no drag.
    ASSERT_EQ(Form.childAt(body), nullptr);
    QTest::mousePress(&Form, Qt::LeftButton, {}, body);
    // Built by hand so that it can say the left button is held during the move: the first button
    // is the one that changed, here none, and the second is the state. The global position is
    // worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(body + QPoint(15, 7)),
                     QPointF(Form.mapToGlobal(body) + QPoint(15, 7)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&Form, &move);
    QTest::mouseRelease(&Form, Qt::LeftButton, {}, body + QPoint(15, 7));
    EXPECT_EQ(Form.pos(), start + QPoint(15, 7));
}

// Shifts every proposed place, so that a test sees the window take the handler's answer.
class TShiftingMoveHandler : public IWindowMoveHandler
{
public:
    void MoveStart() override { ++Starts; }
    // Answers 3 to the right and 2 up from the place proposed, with the size unchanged.
    QRect Moving(const QRect& proposed) override { return proposed.translated(3, -2); }
    void Moved(QPoint position) override { Placed.push_back(position); }

    int Starts = 0;
    std::vector<QPoint> Placed;
};

TEST_F(TForm2Test, DraggingTheBodyPlacesTheWindowWhereItsHandlerSays)
{
    Show();
    TShiftingMoveHandler handler;
    // Set before the press, because the start of the move is reported to the handler too.
    Form.Mover().SetHandler(&handler);
    const QPoint start = Form.pos();
    const QPoint body(2, Form.height() - 3);
    QTest::mousePress(&Form, Qt::LeftButton, {}, body);
    QMouseEvent move(QEvent::MouseMove, QPointF(body + QPoint(15, 7)),
                     QPointF(Form.mapToGlobal(body) + QPoint(15, 7)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&Form, &move);
    QTest::mouseRelease(&Form, Qt::LeftButton, {}, body + QPoint(15, 7));
    // The handler is a local of this test and the window outlives it, so the pointer has to be
    // taken back before the test returns.
    Form.Mover().SetHandler(nullptr);
    EXPECT_EQ(handler.Starts, 1);
    // The drag of (15, 7) and the handler's shift of (3, -2) add up to (18, 5).
    EXPECT_EQ(Form.pos(), start + QPoint(18, 5));
    // The final place is reported once, and it is the one the handler chose, not the one proposed
    // to it.
    EXPECT_EQ(handler.Placed, std::vector<QPoint>{start + QPoint(18, 5)});
}

} // namespace
