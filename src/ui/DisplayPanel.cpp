// TDisplayPanel: composes the display panel of the main window once per tick and keeps its meter
// and scrolling rows.
#include "DisplayPanel.h"

#include "ImageScaling.h"
#include "PanelLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace PanelLayout;

namespace {

// Composes each frame in two steps: background, digits, meter and icons go into FPanelBase at a
// fixed size, then that image is scaled into FPanelView and the texts are drawn on the view at
// device resolution. DrawDisplay drives a frame and PaintView copies the finished view to the
// widget; both take FBaseLock and give up at once when it is held. EnsureView fits the view to the
// client size and ratio, and UpdateFonts refreshes the measurements that depend on the ratio.
// Layout numbers are in base units until sx and sy turn them into device pixels.
enum TFontKey
{
    // The order matters: the constructor gives keys below fkLabel 9 points and the rest 8, and the
    // keys index FFonts.
    fkTitle,
    fkSong,
    fkLabel,
    fkValue
};

constexpr int TitleWait = 100;
constexpr int SongWait = 80;

struct TLabel
{
    const char* Text;
    const char* Measured; // the label with two blanks: where its value starts
    int X;
    int Y;
};

// An entry's index also picks its width in FLabelWidths and its slot after slLabel0. DrawTexts
// repeats these coordinates for the values, so a moved label needs the same change there.
const std::array<TLabel, 5> Labels{{
    {"Manufacturer:", "Manufacturer:  ", 47, 89},
    {"System:", "System:  ", 47, 104},
    {"Hardware:", "Hardware:  ", 47, 119},
    {"File:", "File:  ", 47, 134},
    {"Parent:", "Parent:  ", 200, 134},
}};

// Slots of the text layout cache.
enum TSlot
{
    slTitle,
    slSong,
    // Five labels take slots 2 to 6 and five values 7 to 11, so FSlots needs at least 12 entries.
    slLabel0,
    slValue0 = slLabel0 + 5
};

// A view frame's resolution: 96 dpi per device pixel ratio, so point sizes become the right
// number of device pixels.
int DotsPerMeter(qreal ratio)
{
    // Ratio 1 gives 3780 and ratio 2 gives 7559; a 9 point font size is then 12 or 24 device
    // pixels.
    return int(std::lround(96.0 * ratio / 0.0254));
}

} // namespace

TDisplayPanel::TDisplayPanel(const TThemeData& theme, const TSettings& settings, const TPlayerState& player,
                             const TDisplayTexts& texts, TMeterLevels& levels, IDisplayHost& host)
    : FTheme(theme), FSettings(settings), FPlayer(player), FTexts(texts), FLevels(levels), FHost(host),
      FPanelBase(BaseWidth, BaseHeight, QImage::Format_RGB888)
{
    FPanelBase.fill(Qt::black);
    for (int i = 0; i < 4; ++i) {
        QFont& font = FFonts[i];
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSizeF(i < fkLabel ? 9.0 : 8.0);
        font.setBold(i == fkTitle || i == fkLabel);
    }
}

void TDisplayPanel::SetClientSize(QSize size, qreal devicePixelRatio)
{
    FClientSize = size;
    FRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    EnsureView();
}

// The rows are invalidated because their widths were measured at the old resolution.
void TDisplayPanel::ChangeScale(QSize size, qreal devicePixelRatio)
{
    SetClientSize(size, devicePixelRatio);
    FTitleRow.Invalidate();
    FSongRow.Invalidate();
}

void TDisplayPanel::EnsureView()
{
    if (FClientSize.width() < 1 || FClientSize.height() < 1)
        return;
    const QSize pixels(int(std::lround(FClientSize.width() * FRatio)),
                       int(std::lround(FClientSize.height() * FRatio)));
    // No screen shows a panel this large; asking for the memory would only fail, or be granted
    // and swap. Such a panel is skipped like one that could not be allocated.
    constexpr qint64 MaxViewPixels = qint64(64) * 1024 * 1024;
    // The area is checked besides the sides: 16384 x 4096 just passes, 16384 x 4097 does not. The
    // product is taken in 64 bits, so it cannot overflow.
    if (pixels.width() > 16384 || pixels.height() > 16384 ||
        qint64(pixels.width()) * pixels.height() > MaxViewPixels) {
        FPanelView = QImage();
        return;
    }
    if (FPanelView.size() != pixels || FPanelView.format() != QImage::Format_RGB32) {
        FPanelView = QImage(pixels, QImage::Format_RGB32);
        FPanelView.fill(Qt::black);
    }
    if (FPanelView.devicePixelRatio() != FRatio)
        FPanelView.setDevicePixelRatio(FRatio);
    const int dpm = DotsPerMeter(FRatio);
    if (FPanelView.dotsPerMeterX() != dpm || FPanelView.dotsPerMeterY() != dpm) {
        FPanelView.setDotsPerMeterX(dpm);
        FPanelView.setDotsPerMeterY(dpm);
    }
    UpdateFonts();
}

void TDisplayPanel::UpdateFonts()
{
    // FFontRatio is not touched while there is no view, so the measuring is done on a later call.
    if (FFontRatio == FRatio || FPanelView.isNull())
        return;
    FFontRatio = FRatio;
    for (int i = 0; i < 4; ++i)
        FAscents[i] = QFontMetrics(FFonts[i], &FPanelView).ascent();
    const QFontMetrics labels(FFonts[fkLabel], &FPanelView);
    for (int i = 0; i < 5; ++i)
        FLabelWidths[i] = labels.horizontalAdvance(QLatin1String(Labels[i].Measured));
    for (TTextSlot& slot : FSlots)
        slot.FontKey = -1; // laid out for the old resolution
    FElidedWidth = -1;
}

// Inside the class the plain name would find this member, so :: is needed to reach the free
// function.
void TDisplayPanel::StepMeter()
{
    ::StepMeter(FMeter, FLevels, FPlayer.IsPaused);
}

// Returns the width in base units, the units of the scroll positions: 300 device pixels in a view
// twice BaseWidth wide give 150. Without a usable view it is 0.
int TDisplayPanel::DisplayTextWidth(const QString& text, bool bold)
{
    if (FClientSize.width() < 1 || FClientSize.height() < 1)
        return 0;
    EnsureView();
    if (FPanelView.isNull())
        return 0; // a size the view frame could not be made at
    const int extent = QFontMetrics(FFonts[bold ? fkTitle : fkSong], &FPanelView).horizontalAdvance(text);
    return MulDivRound(extent, BaseWidth, FPanelView.width());
}

void TDisplayPanel::DrawDisplay(bool advance)
{
    // Returning here also keeps both rows from stepping while minimised.
    if (AppMinimized)
        return;
    if (FBaseLock.test_and_set(std::memory_order_acquire))
        return; // a composition or a paint is under way: skip this frame
    // Frees the lock on every way out, including an exception from ScaleBitmap.
    struct TRelease
    {
        std::atomic_flag& Flag;
        ~TRelease() { Flag.clear(std::memory_order_release); }
    } release{FBaseLock};

    DrawBackground(FPanelBase, FTheme);

    const TScrollDraw title =
        FTitleRow.Step(FTexts.GameTitle, FSettings.ScrollStep2, TitleWait, FSettings.KeepScroll, advance,
                       [this](const QString& t) { return DisplayTextWidth(t, true); });
    const TScrollDraw song =
        FSongRow.Step(FPlayer.SongLine, FSettings.ScrollStep, SongWait, FSettings.KeepScroll, advance,
                      [this](const QString& t) { return DisplayTextWidth(t, false); });

    TDigitInput digits;
    digits.CurSong = FPlayer.CurSong;
    digits.Hexadecimal = FSettings.Hexadecimal;
    digits.StatusIcon = FPlayer.StatusIcon;
    digits.PauseBlink = FPlayer.PauseBlink;
    digits.TimeMinText = FPlayer.TimeMinText;
    digits.TimeSecText = FPlayer.TimeSecText;
    DrawDigitCells(FPanelBase, FTheme, BuildDigitCells(digits));

    DrawMeter(FPanelBase, FTheme, FMeter, FSettings.Peaks);

    TIconInput icons;
    icons.NormalizeActive = FPlayer.NormalizeActive;
    icons.ListMode = FPlayer.ListMode;
    icons.AutoMoveOn = FSettings.AutoMoveOn;
    DrawIcons(FPanelBase, FTheme, icons);

    DrawTexts(title, song);

    FTitleRow.LastText = FTexts.GameTitle;
    FSongRow.LastText = FPlayer.SongLine;
    // The lock is still held here, so a paint made directly inside BlitDisplay would get false
    // from PaintView.
    FHost.BlitDisplay();
}

// The layout is kept until the text or font key changes; the position is no part of it, so
// scrolling costs no new layout. The painter must already have the font of fontKey, or Qt lays the
// text out again.
void TDisplayPanel::DrawSlot(QPainter& painter, TTextSlot& slot, const QString& text, int fontKey,
                             QPointF topLeft)
{
    if (text.isEmpty())
        return;
    if (slot.FontKey != fontKey || slot.Text != text) {
        slot.Text = text;
        slot.FontKey = fontKey;
        slot.Static = QStaticText(text);
        // Otherwise Qt guesses the format, and a title with tags in it could be taken for rich
        // text.
        slot.Static.setTextFormat(Qt::PlainText);
        slot.Static.setPerformanceHint(QStaticText::AggressiveCaching);
        slot.Static.prepare(QTransform(), QFont(FFonts[fontKey], &FPanelView));
    }
    painter.drawStaticText(topLeft, slot.Static);
}

void TDisplayPanel::DrawTexts(const TScrollDraw& title, const TScrollDraw& song)
{
    if (FClientSize.width() < 1 || FClientSize.height() < 1)
        return;
    EnsureView();
    if (FPanelView.isNull())
        return;
    ScaleBitmap(&FPanelBase, &FPanelView, FPanelView.width(), FPanelView.height());
    // The texts are placed in device pixels; the ratio goes back on once they are drawn.
    FPanelView.setDevicePixelRatio(1.0);
    // ScaleBitmap has assigned a new image, so the resolution is set again before point sizes are
    // turned into pixels.
    const int dpm = DotsPerMeter(FRatio);
    FPanelView.setDotsPerMeterX(dpm);
    FPanelView.setDotsPerMeterY(dpm);

    const int w = FPanelView.width();
    const int h = FPanelView.height();
    const auto sx = [w](int v) { return ScaleX(v, w); };
    const auto sy = [h](int v) { return ScaleY(v, h); };

    QPainter painter(&FPanelView);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A scrolling row: clipped to its rectangle, drawn from its scroll position.
    const auto drawRow = [&](const TPanelRect& rect, int font, std::uint32_t color, int slot,
                             const TScrollDraw& row) {
        // A QRect made from two points includes both, hence the -1: edges at 20 and 40 give 20 to
        // 39, which is 20 pixels.
        painter.setClipRect(
            QRect(QPoint(sx(rect.Left), sy(rect.Top)), QPoint(sx(rect.Right) - 1, sy(rect.Bottom) - 1)));
        painter.setFont(FFonts[font]);
        painter.setPen(ThemeColor(color));
        DrawSlot(painter, FSlots[slot], row.Text, font, QPointF(sx(rect.Left + row.Pos), sy(rect.Top)));
    };
    drawRow(TitleRect, fkTitle, FTheme.Values.TB_DESCCOLOR, slTitle, title);
    drawRow(SongRect, fkSong, FTheme.Values.TB_SONGCOLOR, slSong, song);
    painter.setClipping(false);

    painter.setFont(FFonts[fkLabel]);
    painter.setPen(ThemeColor(FTheme.Values.IB_LABELCOLOR));
    for (int i = 0; i < 5; ++i)
        DrawSlot(painter, FSlots[slLabel0 + i], QLatin1String(Labels[i].Text), fkLabel,
                 QPointF(sx(Labels[i].X), sy(Labels[i].Y)));

    painter.setFont(FFonts[fkValue]);
    painter.setPen(ThemeColor(FTheme.Values.IB_DESCCOLOR));
    // The maker's box is cut at its right edge and ends in an ellipsis.
    const int boxLeft = sx(47) + FLabelWidths[0];
    const int boxWidth = sx(235);
    if (FElidedSource != FTexts.InfoMaker || FElidedWidth != boxWidth) {
        FElidedSource = FTexts.InfoMaker;
        FElidedWidth = boxWidth;
        FElided =
            QFontMetrics(FFonts[fkValue], &FPanelView).elidedText(FTexts.InfoMaker, Qt::ElideRight, boxWidth);
    }
    painter.setClipRect(QRect(boxLeft, sy(89), boxWidth, sy(200) - sy(89)));
    DrawSlot(painter, FSlots[slValue0], FElided, fkValue, QPointF(boxLeft, sy(89)));
    painter.setClipping(false);
    // FLabelWidths is already in device pixels, so it is added after sx and not scaled again.
    DrawSlot(painter, FSlots[slValue0 + 1], FTexts.InfoSystem, fkValue,
             QPointF(sx(47) + FLabelWidths[1], sy(104)));
    DrawSlot(painter, FSlots[slValue0 + 2], FTexts.InfoHardware, fkValue,
             QPointF(sx(47) + FLabelWidths[2], sy(119)));
    DrawSlot(painter, FSlots[slValue0 + 3], FTexts.InfoFile, fkValue,
             QPointF(sx(47) + FLabelWidths[3], sy(134)));
    DrawSlot(painter, FSlots[slValue0 + 4], FTexts.InfoParent, fkValue,
             QPointF(sx(200) + FLabelWidths[4], sy(134)));
    painter.end();
    FPanelView.setDevicePixelRatio(FRatio);
}

// False means the lock was held and nothing was drawn. A missing view also draws nothing but
// returns true.
bool TDisplayPanel::PaintView(QPainter& painter)
{
    if (FBaseLock.test_and_set(std::memory_order_acquire))
        return false;
    if (!FPanelView.isNull()) {
        // The view is made at device resolution with its ratio set: a 1:1 copy onto the widget.
        painter.drawImage(QPointF(0, 0), FPanelView);
    }
    FBaseLock.clear(std::memory_order_release);
    return true;
}

// Nothing is redrawn here; the rows show the change at the next DrawDisplay.
void TDisplayPanel::StopScrolling()
{
    FTitleRow.StopAtStart();
    FSongRow.StopAtStart();
}
