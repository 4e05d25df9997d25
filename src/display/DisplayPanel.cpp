// TDisplayPanel: composes the display panel of the main window once per tick and keeps its meter
// and scrolling rows.
#include "DisplayPanel.h"

#include "ImageScaling.h"
#include "PanelLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>

using namespace PanelLayout;

namespace {

enum TFontKey
{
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
    slLabel0,
    slValue0 = slLabel0 + 5
};

// A view frame's resolution: 96 dpi per device pixel ratio, so point sizes become the right
// number of device pixels.
int DotsPerMeter(qreal ratio)
{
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
    FFullPending = true;
    EnsureView();
}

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
    if (pixels.width() > 16384 || pixels.height() > 16384 ||
        qint64(pixels.width()) * pixels.height() > MaxViewPixels) {
        FPanelView = QImage();
        return;
    }
    if (FPanelView.size() != pixels || FPanelView.format() != QImage::Format_RGB32) {
        FPanelView = QImage(pixels, QImage::Format_RGB32);
        FPanelView.fill(Qt::black);
        FFullPending = true;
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
    FFullPending = true;
}

void TDisplayPanel::StepMeter()
{
    ::StepMeter(FMeter, FLevels, FPlayer.IsPaused);
}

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

void TDisplayPanel::SetIncremental(bool on)
{
    FIncremental = on;
    FFullPending = true;
}

TDisplayPanel::TThemeStamp TDisplayPanel::ThemeStamp() const
{
    return {{FTheme.BackBitmap.cacheKey(), FTheme.DigitsBitmap.cacheKey(), FTheme.DigitsAlpha.cacheKey(),
             FTheme.IconsBitmap.cacheKey(), FTheme.LevelBitmap.cacheKey()},
            FTheme.Values};
}

bool TDisplayPanel::AtRest() const
{
    return !FFullPending && ThemeStamp() == FShownTheme && FLastKey.Meter == std::array<int, 4>{} &&
           FLevels.VULevelL.load() == 0 && FLevels.VULevelR.load() == 0 &&
           FTitleRow.AtRest(FTexts.GameTitle, FSettings.KeepScroll) &&
           FSongRow.AtRest(FPlayer.SongLine, FSettings.KeepScroll);
}

TDisplayPanel::TFrameKey TDisplayPanel::KeyOf(const TScrollDraw& title, const TScrollDraw& song) const
{
    TFrameKey key;
    TDigitInput digits;
    digits.CurSong = FPlayer.CurSong;
    digits.Hexadecimal = FSettings.Hexadecimal;
    digits.StatusIcon = FPlayer.StatusIcon;
    digits.PauseBlink = FPlayer.PauseBlink;
    digits.TimeMinText = FPlayer.TimeMinText;
    digits.TimeSecText = FPlayer.TimeSecText;
    key.Cells = BuildDigitCells(digits);
    key.Meter = MeterMarks(FMeter, FSettings.Peaks);
    key.Icons.NormalizeActive = FPlayer.NormalizeActive;
    key.Icons.ListMode = FPlayer.ListMode;
    key.Icons.AutoMoveOn = FSettings.AutoMoveOn;
    key.Title = title;
    key.Song = song;
    key.Info = {FTexts.InfoMaker, FTexts.InfoSystem, FTexts.InfoHardware, FTexts.InfoFile, FTexts.InfoParent};
    return key;
}

void TDisplayPanel::ComposeBase(const TFrameKey& key)
{
    DrawBackground(FPanelBase, FTheme);
    DrawDigitCells(FPanelBase, FTheme, key.Cells);
    DrawMeter(FPanelBase, FTheme, FMeter, FSettings.Peaks);
    DrawIcons(FPanelBase, FTheme, key.Icons);
}

void TDisplayPanel::DrawDisplay(bool advance)
{
    if (AppMinimized)
        return;
    if (FBaseLock.test_and_set(std::memory_order_acquire))
        return; // a composition or a paint is under way: skip this frame
    struct TRelease
    {
        std::atomic_flag& Flag;
        ~TRelease() { Flag.clear(std::memory_order_release); }
    } release{FBaseLock};

    const TScrollDraw title =
        FTitleRow.Step(FTexts.GameTitle, FSettings.ScrollStep2, TitleWait, FSettings.KeepScroll, advance,
                       [this](const QString& t) { return DisplayTextWidth(t, true); });
    const TScrollDraw song =
        FSongRow.Step(FPlayer.SongLine, FSettings.ScrollStep, SongWait, FSettings.KeepScroll, advance,
                      [this](const QString& t) { return DisplayTextWidth(t, false); });
    FTitleRow.LastText = FTexts.GameTitle;
    FSongRow.LastText = FPlayer.SongLine;

    TFrameKey key = KeyOf(title, song);
    // The changes of a tick are drawn over the last frame's pictures; under a new theme nothing of
    // that frame may stay.
    if (TThemeStamp theme = ThemeStamp(); !(theme == FShownTheme)) {
        FShownTheme = std::move(theme);
        FFullPending = true;
    }
    // A redraw that was asked for (a click, a new theme) or a new size composes everything; a tick
    // composes only what changed, and nothing when nothing did.
    if (!FIncremental || !advance || FFullPending) {
        ComposeAll(key);
        FHost.BlitDisplay(QRect());
    } else if (!(key == FLastKey)) {
        ComposeChanges(key);
    }
    FLastKey = std::move(key);
}

void TDisplayPanel::ComposeAll(const TFrameKey& key)
{
    ComposeBase(key);
    // A buffer of its own: the changes are drawn into the base and copied here as they are shown.
    FShownBase = FPanelBase.copy();
    FFullPending = true;
    if (FClientSize.width() < 1 || FClientSize.height() < 1)
        return;
    EnsureView();
    if (FPanelView.isNull())
        return;
    FFullPending = false;
    ScaleBitmap(&FPanelBase, &FPanelView, FPanelView.width(), FPanelView.height());
    FBase32 = FPanelBase.convertToFormat(QImage::Format_RGB32);
    QImage background(BaseWidth, BaseHeight, QImage::Format_RGB888);
    DrawBackground(background, FTheme);
    ScaleBitmap(&background, &FBackView, FPanelView.width(), FPanelView.height());
    DrawTextAreas(key, {true, true, true});
}

namespace {

// Rectangles of tiles in which two frames of the same size differ, tiles of a row joined.
std::vector<QRect> ChangedTiles(const QImage& now, const QImage& before)
{
    constexpr int Tile = 16;
    std::vector<QRect> rects;
    const int bytesPerPixel = now.depth() / 8;
    for (int top = 0; top < now.height(); top += Tile) {
        const int bottom = std::min(top + Tile, now.height());
        int runStart = -1;
        for (int left = 0; left <= now.width(); left += Tile) {
            bool changed = false;
            if (left < now.width()) {
                const int width = std::min(Tile, now.width() - left);
                for (int y = top; y < bottom && !changed; ++y)
                    changed = std::memcmp(now.constScanLine(y) + left * bytesPerPixel,
                                          before.constScanLine(y) + left * bytesPerPixel,
                                          std::size_t(width) * bytesPerPixel) != 0;
            }
            if (changed && runStart < 0)
                runStart = left;
            if (!changed && runStart >= 0) {
                rects.emplace_back(QPoint(runStart, top),
                                   QPoint(std::min(left, now.width()) - 1, bottom - 1));
                runStart = -1;
            }
        }
    }
    return rects;
}

void CopyToRgb32(const QImage& from, QImage& to, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::uint8_t* in = from.constScanLine(y) + rect.left() * 3;
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + rect.left();
        for (int x = 0; x < rect.width(); ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
    }
}

void CopyPixels(const QImage& from, QImage& to, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(to.scanLine(y) + rect.left() * 4, from.constScanLine(y) + rect.left() * 4,
                    std::size_t(rect.width()) * 4);
}

QRect ToQRect(const TPanelRect& r)
{
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// Where the meter and the three icons are drawn.
const QRect MeterPart(QPoint(8, 7), QPoint(29, 151));
const QRect IconsPart(QPoint(NormIconRect.Left, NormIconRect.Top),
                      QPoint(NextIconRect.Right - 1, NextIconRect.Bottom - 1));

// The labels and values under the rows, to the panel's right and bottom edges.
constexpr TPanelRect InfoRect{40, 80, BaseWidth, BaseHeight};

} // namespace

QRect TDisplayPanel::ViewRectOf(const QRect& baseRect) const
{
    // Every view pixel whose cubic taps reach into the rectangle: two source pixels each side
    // when enlarging, proportionally more when shrinking, and one more for rounding.
    const double sx = double(FPanelView.width()) / BaseWidth;
    const double sy = double(FPanelView.height()) / BaseHeight;
    const int mx = int(std::ceil(2.0 / std::min(sx, 1.0))) + 1;
    const int my = int(std::ceil(2.0 / std::min(sy, 1.0))) + 1;
    const int x0 = int(std::floor((baseRect.left() - mx) * sx));
    const int y0 = int(std::floor((baseRect.top() - my) * sy));
    const int x1 = int(std::ceil((baseRect.right() + 1 + mx) * sx));
    const int y1 = int(std::ceil((baseRect.bottom() + 1 + my) * sy));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(FPanelView.rect());
}

QRect TDisplayPanel::TextAreaRect(int area) const
{
    const int w = FPanelView.width();
    const int h = FPanelView.height();
    const TPanelRect& r = area == taTitle ? TitleRect : area == taSong ? SongRect : InfoRect;
    return QRect(QPoint(ScaleX(r.Left, w), ScaleY(r.Top, h)),
                 QPoint(ScaleX(r.Right, w) - 1, ScaleY(r.Bottom, h) - 1))
        .intersected(FPanelView.rect());
}

QRect TDisplayPanel::DigitsPart(const TFrameKey& key) const
{
    int right = DigitLeft;
    for (int cell : key.Cells)
        right += std::max(0, cell == CellColon ? FTheme.Values.COLON_WIDTH : FTheme.Values.DIGIT_WIDTH);
    return QRect(QPoint(DigitLeft, DigitTop),
                 QPoint(std::max(DigitLeft, right) - 1, DigitTop + DigitHeight - 1));
}

bool TDisplayPanel::AreaOverBackground(int area, const TFrameKey& key) const
{
    const TPanelRect& r = area == taTitle ? TitleRect : area == taSong ? SongRect : InfoRect;
    const QRect reach = ToQRect(r).adjusted(-4, -4, 4, 4);
    return !MeterPart.intersects(reach) && !IconsPart.intersects(reach) && !DigitsPart(key).intersects(reach);
}

void TDisplayPanel::RestoreBackground(const QRect& rect)
{
    const QImage& back = FTheme.BackBitmap;
    // As the whole frame does it: black where a small background does not reach.
    if (back.width() < BaseWidth || back.height() < BaseHeight)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memset(FPanelBase.scanLine(y) + rect.left() * 3, 0, std::size_t(rect.width()) * 3);
    CopyRect24(FPanelBase, rect.left(), rect.top(), back, rect.left(), rect.top(), rect.width(),
               rect.height());
}

void TDisplayPanel::ComposeChanges(const TFrameKey& key)
{
    if (FClientSize.width() < 1 || FClientSize.height() < 1 || FPanelView.isNull() ||
        FBase32.size() != FPanelBase.size() || FBackView.size() != FPanelView.size()) {
        ComposeAll(key);
        FHost.BlitDisplay(QRect());
        return;
    }
    std::vector<QRect> shown;
    const auto showBase = [&](const QRect& rect) {
        CopyRect24(FShownBase, rect.left(), rect.top(), FPanelBase, rect.left(), rect.top(), rect.width(),
                   rect.height());
        CopyToRgb32(FPanelBase, FBase32, rect);
        shown.push_back(ViewRectOf(rect));
        ScaleBitmapRegion(FBase32, FPanelView, shown.back());
    };
    if (key.Cells != FLastKey.Cells || DigitsPart(key).intersects(IconsPart)) {
        // Digit cells blend with what lies under them: the base is composed again from its
        // background, and what differs from the base last compared is shown.
        ComposeBase(key);
        for (const QRect& rect : ChangedTiles(FPanelBase, FShownBase))
            showBase(rect);
    } else {
        // Nothing else is drawn where the meter and the icons are (the digits start right of the
        // meter and, checked above, end left of the icons): each is drawn again alone.
        if (key.Meter != FLastKey.Meter) {
            RestoreBackground(MeterPart);
            DrawMeter(FPanelBase, FTheme, FMeter, FSettings.Peaks);
            showBase(MeterPart);
        }
        if (!(key.Icons == FLastKey.Icons)) {
            RestoreBackground(IconsPart);
            DrawIcons(FPanelBase, FTheme, key.Icons);
            showBase(IconsPart);
        }
    }

    std::array<bool, taCount> redraw{key.Title != FLastKey.Title, key.Song != FLastKey.Song,
                                     key.Info != FLastKey.Info};
    for (int area = 0; area < taCount; ++area) {
        const QRect rect = TextAreaRect(area);
        for (const QRect& other : shown)
            redraw[area] = redraw[area] || other.intersects(rect);
        if (!redraw[area])
            continue;
        // The texts go on a clean background: the scaled background where nothing else lies,
        // else the base resampled there.
        if (AreaOverBackground(area, key))
            CopyPixels(FBackView, FPanelView, rect);
        else
            ScaleBitmapRegion(FBase32, FPanelView, rect);
        shown.push_back(rect);
    }
    // Most ticks only move the meter: no painter is opened on the view for texts that stay.
    if (redraw[taTitle] || redraw[taSong] || redraw[taInfo])
        DrawTextAreas(key, redraw);

    for (const QRect& rect : shown)
        FHost.BlitDisplay(
            QRectF(rect.x() / FRatio, rect.y() / FRatio, rect.width() / FRatio, rect.height() / FRatio)
                .toAlignedRect());
}

void TDisplayPanel::DrawSlot(QPainter& painter, TTextSlot& slot, const QString& text, int fontKey,
                             QPointF topLeft)
{
    if (text.isEmpty())
        return;
    if (slot.FontKey != fontKey || slot.Text != text) {
        slot.Text = text;
        slot.FontKey = fontKey;
        slot.Static = QStaticText(text);
        slot.Static.setTextFormat(Qt::PlainText);
        slot.Static.setPerformanceHint(QStaticText::AggressiveCaching);
        slot.Static.prepare(QTransform(), QFont(FFonts[fontKey], &FPanelView));
    }
    painter.drawStaticText(topLeft, slot.Static);
}

void TDisplayPanel::DrawTextAreas(const TFrameKey& key, const std::array<bool, taCount>& areas)
{
    // The texts are placed in device pixels; the ratio goes back on once they are drawn.
    FPanelView.setDevicePixelRatio(1.0);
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
    const auto drawRow = [&](int area, int font, std::uint32_t color, int slot, const TScrollDraw& row) {
        const TPanelRect& rect = area == taTitle ? TitleRect : SongRect;
        painter.setClipRect(
            QRect(QPoint(sx(rect.Left), sy(rect.Top)), QPoint(sx(rect.Right) - 1, sy(rect.Bottom) - 1)));
        painter.setFont(FFonts[font]);
        painter.setPen(ThemeColor(color));
        DrawSlot(painter, FSlots[slot], row.Text, font, QPointF(sx(rect.Left + row.Pos), sy(rect.Top)));
    };
    if (areas[taTitle])
        drawRow(taTitle, fkTitle, FTheme.Values.TB_DESCCOLOR, slTitle, key.Title);
    if (areas[taSong])
        drawRow(taSong, fkSong, FTheme.Values.TB_SONGCOLOR, slSong, key.Song);
    painter.setClipping(false);

    if (areas[taInfo]) {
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
            FElided = QFontMetrics(FFonts[fkValue], &FPanelView)
                          .elidedText(FTexts.InfoMaker, Qt::ElideRight, boxWidth);
        }
        painter.setClipRect(QRect(boxLeft, sy(89), boxWidth, sy(200) - sy(89)));
        DrawSlot(painter, FSlots[slValue0], FElided, fkValue, QPointF(boxLeft, sy(89)));
        painter.setClipping(false);
        // Everything else of the area stays inside it, as the view's restore of it assumes.
        painter.setClipRect(TextAreaRect(taInfo));
        DrawSlot(painter, FSlots[slValue0 + 1], FTexts.InfoSystem, fkValue,
                 QPointF(sx(47) + FLabelWidths[1], sy(104)));
        DrawSlot(painter, FSlots[slValue0 + 2], FTexts.InfoHardware, fkValue,
                 QPointF(sx(47) + FLabelWidths[2], sy(119)));
        DrawSlot(painter, FSlots[slValue0 + 3], FTexts.InfoFile, fkValue,
                 QPointF(sx(47) + FLabelWidths[3], sy(134)));
        DrawSlot(painter, FSlots[slValue0 + 4], FTexts.InfoParent, fkValue,
                 QPointF(sx(200) + FLabelWidths[4], sy(134)));
    }
    painter.end();
    FPanelView.setDevicePixelRatio(FRatio);
}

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

void TDisplayPanel::StopScrolling()
{
    FTitleRow.StopAtStart();
    FSongRow.StopAtStart();
}
