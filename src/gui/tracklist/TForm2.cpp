// TForm2: the Track List window: its controls and layout, drawing the rows, keys and mouse.
#include "TForm2.h"

#include "ImageStrip.h"
#include "OstrelAssert.h"
#include "PlayerState.h"
#include "Settings.h"
#include "TOwnerDrawListBox.h"
#include "TSpeedButton.h"
#include "TTrackListEvents.h"
#include "TrackListGeometry.h"
#include "WindowPlace.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// The picture strip lives in this static library; its resources must be registered by hand.
static void InitTrackListResources()
{
    // The macro declares the resource's initialiser in the scope where it is used, so this helper
    // has to stand outside any namespace. Inside the one below, the name would not be found at
    // link time.
    Q_INIT_RESOURCE(tracklist);
}

namespace {

// ReloadButton.png is drawn at four times its design size (tools/tracklistart).
constexpr qreal ReloadGlyphFineness = 4.0;
// This size and the label distances below are design pixels for 96 dpi; they pass through Scale96
// with the window's dpi before use.
constexpr int MinimumWidth = 400;
constexpr int MinimumHeight = 200;
constexpr int Label1Left = 8;
constexpr int Label2Left = 190;
constexpr int LabelGap = 6;
// Tab stops every eight average characters, as list boxes have always expanded them.
constexpr int TabStopChars = 8;

QFont LabelFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

} // namespace

// A sizeable tool window with a caption and a close button only.
TForm2::TForm2(const TPlayerState& player, TSettings& settings, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FPlayer(player), FSettings(settings)
{
    // Has to come before the picture is loaded: until the resources are registered the path does
    // not exist and the image would be null.
    InitTrackListResources();
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Track List"));
    FReloadGlyph = QImage(QStringLiteral(":/tracklist/ReloadButton.png"));
    CreateWidgets();
    ConnectWidgets();
    setMinimumSize(Scale96(MinimumWidth, Dpi()), Scale96(MinimumHeight, Dpi()));
    resize(minimumSize());
    // Needs both the loaded glyph and btnReload, so it follows CreateWidgets. The default theme
    // after it gives the row colours a value before the first drawing. FEvents is still unset;
    // FormCreate supplies it.
    BuildImageList();
    ApplyTheme(TThemeValues());
}

void TForm2::CreateWidgets()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A plain child widget does not paint its own background. With this on, Panel1 fills itself
    // with its Window colour, which ApplyTheme sets to the frame colour.
    Panel1->setAutoFillBackground(true);

    ListBox1 = new TOwnerDrawListBox(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));

    Label1 = new QLabel(QStringLiteral("Normalize Gain: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(LabelFont());
    Label1->setTextFormat(Qt::PlainText);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(LabelFont());
    // Keeps a text with characters such as < and & as it is; a file name could otherwise be taken
    // for rich text.
    Label2->setTextFormat(Qt::PlainText);
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label2->setPalette(red);

    btnReload = new TSpeedButton(this);
    btnReload->setObjectName(QStringLiteral("btnReload"));
    btnReload->setToolTip(QStringLiteral("Reload track list"));
    btnReload->raise();
}

void TForm2::ConnectWidgets()
{
    // The list box holds no texts of its own: it calls back here for a row's drawing, and the row
    // is read from the player's list at that moment.
    ListBox1->SetDrawItem(
        [this](QPainter& painter, int index, const QRect& rect, bool selected, bool focused) {
            ListBox1DrawItem(painter, index, rect, selected, focused);
        });
    connect(ListBox1, &TOwnerDrawListBox::DblClick, this, &TForm2::ListBox1DblClick);
    connect(ListBox1, &TOwnerDrawListBox::MouseDown, this, &TForm2::ListBox1MouseDown);
    connect(btnReload, &TSpeedButton::clicked, this, &TForm2::btnReloadClick);
    connect(btnReload, &TSpeedButton::PixelRatioChanged, this, &TForm2::BuildImageList);
    // The window previews the list's keys; the warning label takes clicks.
    ListBox1->installEventFilter(this);
    Label2->installEventFilter(this);
}

// Second step after the constructor, once the settings can be used: it attaches the event receiver
// and brings back the stored place, size and font. Before it, Events() would stop at its
// assertion.
void TForm2::FormCreate(TTrackListEvents& events)
{
    FEvents = &events;
    const TSettings& settings = FSettings;

    const int dpi = Dpi();
    setMinimumSize(Scale96(MinimumWidth, dpi), Scale96(MinimumHeight, dpi));
    const QPoint stored(settings.ListLeft, settings.ListTop);
    // A stored corner that lies on no present screen, for example on a monitor since unplugged, is
    // ignored and the window keeps its place.
    if (QGuiApplication::screenAt(stored))
        move(stored);
    // The minimum size is already set above, so a stored size below 400 by 200 design pixels is
    // raised to it.
    resize(Scale96(settings.ListWidth, dpi), Scale96(settings.ListHeight, dpi));
    // Called directly, because a hidden window gets its resize event only when it is about to be
    // shown.
    LayOut();
    ApplyListFont();
    ResetRows();
}

TTrackListEvents& TForm2::Events() const
{
    OSTREL_ASSERT(FEvents, "the Track List is used before the program attached itself");
    return *FEvents;
}

int TForm2::Dpi() const
{
    return logicalDpiX();
}

// Works from the current size, so it can be called at any time after CreateWidgets. At 96 dpi
// Label1 runs from 8 for 176 pixels (190 - 6 - 8), and Label2 from 190 to a gap before the button.
void TForm2::LayOut()
{
    const int dpi = Dpi();
    const TTrackListLayout layout = LayoutTrackListWindow(size(), dpi);
    Panel1->setGeometry(layout.Panel1);
    ListBox1->setGeometry(layout.ListBox1);
    // Both labels take the taller height, so that their texts stand on one line. With a centre of
    // 180 and a height of 13 the top is 180 - 6 = 174.
    const int labelHeight = std::max(Label1->sizeHint().height(), Label2->sizeHint().height());
    const int labelTop = layout.LabelCentre - labelHeight / 2;
    const int label2Left = Scale96(Label2Left, dpi);
    const int gap = Scale96(LabelGap, dpi);
    Label1->setGeometry(Scale96(Label1Left, dpi), labelTop,
                        std::max(0, label2Left - gap - Scale96(Label1Left, dpi)), labelHeight);
    // In a narrow window the button could leave no room; the width then stops at 0 instead of
    // turning negative.
    Label2->setGeometry(label2Left, labelTop, std::max(0, layout.Reload.left() - gap - label2Left),
                        labelHeight);
    btnReload->setGeometry(layout.Reload);
    btnReload->raise();
}

void TForm2::ApplyListFont()
{
    const TTrackListFont& stored = FSettings.TrackListFont;
    const int points = TrackListFontPoints(stored.Size);
    QFont font(stored.Name);
    font.setPointSize(points);
    // Style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. A value of 5 gives bold
    // and underlined.
    font.setBold(stored.Style & 1);
    font.setItalic(stored.Style & 2);
    font.setUnderline(stored.Style & 4);
    font.setStrikeOut(stored.Style & 8);
    FListFont = font;
    FPlayingFont = font;
    FPlayingFont.setBold(true);
    ListBox1->setFont(font);

    const QFontMetrics metrics(font, ListBox1);
    // The unit for the number column, passed to LayoutTrackListRow. It is measured in the normal
    // font, which is also the one the numbers are drawn in.
    FDigitWidth = metrics.horizontalAdvance(QLatin1Char('8'));
    FTextOption = QTextOption(Qt::AlignLeft | Qt::AlignVCenter);
    FTextOption.setWrapMode(QTextOption::NoWrap);
    // The distance is in pixels: an average character width of 6 puts the stops 48 apart.
    FTextOption.setTabStopDistance(TabStopChars * metrics.averageCharWidth());
    // The row height depends on the font size and on the dpi, so this whole method is run again
    // when the screen changes.
    ListBox1->SetItemHeight(TrackListRowHeight(FontPixelHeight(points, logicalDpiY()), Dpi()));
}

void TForm2::ListBox1DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused)
{
    // The list box keeps its own row count until ResetRows is called, so it can ask for a row that
    // the track list no longer has. Such a row is filled with the background, and at() is not
    // reached.
    if (index >= FPlayer.TrackList.size()) {
        painter.fillRect(rect, ThemeColor(FColors.Background));
        return;
    }
    const TTrackListRowState state{selected, focused, index == FPlayer.CurListIndex};
    const TTrackListRow row = LayoutTrackListRow(FPlayer.TrackList.at(index), rect, state,
                                                 FSettings.Hexadecimal, FDigitWidth, FColors);
    painter.fillRect(rect, ThemeColor(row.Background));
    painter.setPen(ThemeColor(row.TextColor));
    painter.setFont(FListFont);
    if (!row.Number.isEmpty())
        painter.drawText(QRectF(row.NumberRect), row.Number, FTextOption);
    // The bold font is set after the number is drawn, so the number keeps the width its column was
    // measured for.
    if (row.BoldText)
        painter.setFont(FPlayingFont);
    painter.drawText(QRectF(row.TextRect), row.Text, FTextOption);
    if (row.FocusRect) {
        // Width 0 is a cosmetic pen, one pixel wide at any scale.
        QPen dotted(ThemeColor(FColors.Font), 0, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height. For a row of 100 by 16 it is drawn as 99 by 15 and stays inside the row.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TForm2::MakeVisible(int index)
{
    const int count = ListBox1->Count();
    const int fit = RowsThatFit(ListBox1->height(), ListBox1->ItemHeight(), Dpi());
    ListBox1->SetTopIndex(MakeVisibleTop(index, count, ListBox1->TopIndex(), fit));
}

void TForm2::RepaintList()
{
    // The rows are painted on the viewport, so that is what has to be updated. The drawing happens
    // later from the event loop, and several calls before it are merged.
    ListBox1->viewport()->update();
}

void TForm2::SetGainLabel(const QString& text)
{
    Label1->setText(text);
}

// An empty text takes the warning away, along with its tool tip and hand cursor; Label2Click uses
// it this way.
void TForm2::ShowWarning(const QString& text)
{
    Label2->setText(text);
    // A note longer than the label (a WAV file's new name) can still be read whole.
    Label2->setToolTip(text);
    if (text.isEmpty())
        Label2->unsetCursor();
    else
        Label2->setCursor(Qt::PointingHandCursor);
}

void TForm2::Label2Click()
{
    ShowWarning(QString());
}

bool TForm2::IsWindowVisible() const
{
    return isVisible();
}

void TForm2::FocusList()
{
    activateWindow();
    ListBox1->setFocus();
}

void TForm2::PlaySelectedEntry()
{
    Events().ListBox1DblClick(ListBox1->ItemIndex());
}

// Showing goes through showEvent, which records the window as open. The focus is not asked for
// here; FocusList does that.
void TForm2::ShowWindow()
{
    show();
    raise();
}

void TForm2::CloseWindow()
{
    // Closing, unlike hiding, runs closeEvent, where the setting ShowTrackList is cleared.
    close();
}

// Passes on just the number of rows. It has to be called after the track list changes its length,
// or the list box goes on with the old count.
void TForm2::ResetRows()
{
    ListBox1->ResetRows(int(FPlayer.TrackList.size()));
}

void TForm2::SelectRow(int index)
{
    ListBox1->SetItemIndex(index);
}

void TForm2::ApplyTheme(const TThemeValues& values)
{
    // The values are assigned by position, so their order has to follow the order of the members
    // in the type of FColors.
    FColors = {values.LW_BGCOLOR, values.LW_FONTCOLOR, values.LW_SELCOLOR, values.LW_PLAYINGCOLOR};
    QPalette frame = Panel1->palette();
    frame.setColor(QPalette::Window, ThemeColor(values.MW_FRAMECOLOR));
    Panel1->setPalette(frame);
    QPalette list = ListBox1->palette();
    list.setColor(QPalette::Base, ThemeColor(values.LW_BGCOLOR));
    list.setColor(QPalette::Text, ThemeColor(values.LW_FONTCOLOR));
    ListBox1->setPalette(list);
    ListBox1->SetColor(ThemeColor(values.LW_BGCOLOR));
}

// Const for the window, yet it writes to the settings, which are held by reference. The place is
// stored as it is and the size in design pixels, matching what FormCreate reads: move without
// scaling, resize through Scale96.
void TForm2::StoreSettings() const
{
    const int dpi = Dpi();
    FSettings.ListLeft = x();
    FSettings.ListTop = y();
    FSettings.ListWidth = DesignPixels(width(), dpi);
    FSettings.ListHeight = DesignPixels(height(), dpi);
}

void TForm2::BuildImageList()
{
    // ImageListReload: normal, disabled, pressed, made at the pixel ratio the window is shown at.
    const std::vector<QImage> images =
        CutImageStrip(FReloadGlyph, 3, devicePixelRatioF(), ReloadGlyphFineness);
    // If the strip does not give its three pictures, the button keeps those it has, and the
    // indexes below stay in range.
    if (images.size() != 3)
        return;
    btnReload->SetImages(QPixmap::fromImage(images[0]), QPixmap::fromImage(images[1]),
                         QPixmap::fromImage(images[2]));
}

bool TForm2::event(QEvent* event)
{
    // The pictures, the font's pixel height and the layout follow the screen the window is on.
    bool screenMayChange = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // This event type exists from Qt 6.6 on; with an older Qt the screen change above is the one
    // sign.
    screenMayChange = screenMayChange || event->type() == QEvent::DevicePixelRatioChange;
#endif
    // The base class handles the event first, so that the pictures, font and layout are rebuilt
    // afterwards from the new state.
    const bool result = QWidget::event(event);
    if (screenMayChange) {
        BuildImageList();
        ApplyListFont();
        LayOut();
    }
    return result;
}

// For a key, true keeps it from the list box, and false lets the list act on it, as with keys that
// HandleKey does not use.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(event));
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Counts as a click if the left button is let go inside the label; dragging off it first
        // leaves the warning standing. The label still gets the event.
        if (mouse->button() == Qt::LeftButton && Label2->rect().contains(mouse->position().toPoint()))
            Label2Click();
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm2::HandleKey(QKeyEvent* event)
{
    // FormKeyDown: Backspace goes back to the main window.
    if (event->key() == Qt::Key_Backspace) {
        // Backspace is used up even when the main window is hidden or absent, so it does not reach
        // the list either.
        QWidget* main = parentWidget();
        if (main && main->isVisible()) {
            main->activateWindow();
            main->setFocus();
        }
        return true;
    }
    // Before FormCreate there is no receiver. Checking here lets the key take its normal course,
    // where Events() would assert.
    if (!FEvents)
        return false;
    return Events().ListBox1KeyDown(event->key(), event->modifiers());
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Takes the keys that reach the window itself, for instance when the focus is not in the list,
    // and treats them by the same rules.
    if (HandleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window manager gives back a window the program showed: it stays put
    // Set for a showing by the program; a spontaneous one has returned above and changes neither
    // the setting nor the place.
    FSettings.ShowTrackList = true;
    FitOnScreen(*this);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FSettings.ShowTrackList = false;
    event->accept();
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TForm2::ListBox1DblClick()
{
    Events().ListBox1DblClick(ListBox1->ItemIndex());
}

void TForm2::ListBox1MouseDown(Qt::MouseButton button, QPoint position)
{
    // A right click moves the selection to the row under the pointer; the other buttons pass
    // without effect here.
    if (button == Qt::RightButton)
        ListBox1->SetItemIndex(ListBox1->ItemAtPos(position));
}

void TForm2::btnReloadClick()
{
    Events().btnReloadClick();
}

void TForm2::mousePressEvent(QMouseEvent* event)
{
    // FormMouseDown: the left button on the window's body (not on a control) moves the window.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        // Global positions are used, since the window moves under the pointer and local ones would
        // shift with it. The labels are children too, so a press on them does not start a move.
        FMover.Begin(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TForm2::mouseMoveEvent(QMouseEvent* event)
{
    // When Move reports false, the event goes to the base class as if no drag were under way.
    if ((event->buttons() & Qt::LeftButton) && FMover.Move(event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TForm2::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends the drag that mousePressEvent began; releasing another button leaves it going.
    if (event->button() == Qt::LeftButton)
        FMover.End();
    QWidget::mouseReleaseEvent(event);
}
