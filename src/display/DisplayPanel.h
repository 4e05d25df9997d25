// TDisplayPanel: composes the display panel of the main window once per tick and keeps its meter
// and scrolling rows. Runs on the GUI thread; it needs Qt Gui (fonts, images) but no widget.
#pragma once

#include "DisplayTexts.h"
#include "IDisplayHost.h"
#include "MeterLevels.h"
#include "PanelComposer.h"
#include "ScrollRow.h"
#include "StepMeter.h"
#include "ThemeData.h"

#include "PlayerState.h"
#include "Settings.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QStaticText>

#include <array>
#include <atomic>
#include <vector>

class QPainter;

class TDisplayPanel
{
public:
    TDisplayPanel(const TThemeData& theme, const TSettings& settings, const TPlayerState& player,
                  const TDisplayTexts& texts, TMeterLevels& levels, IDisplayHost& host);

    // The panel's client size in logical pixels and the screen's device pixel ratio; the view
    // frame is made at size x ratio so texts stay sharp.
    void SetClientSize(QSize size, qreal devicePixelRatio);
    QSize ClientSize() const { return FClientSize; }
    // After a DPI change: new size, and both rows measure their texts again and restart.
    void ChangeScale(QSize size, qreal devicePixelRatio);

    // One meter step; once per tick, before DrawDisplay(true).
    void StepMeter();
    // Composes the whole panel and has it shown; advance false redraws without moving any row.
    void DrawDisplay(bool advance);
    // Width of a text in the row font, in panel pixels; 0 without a client area.
    int DisplayTextWidth(const QString& text, bool bold);
    // The paint event: draws the view frame unless a composition holds the base frame.
    bool PaintView(QPainter& painter);
    // The Options dialog switched continuous scrolling off: both rows stop at their start.
    void StopScrolling();
    // On (the default), a tick composes and shows only what changed since the last frame, and
    // nothing when nothing did; off, every tick composes and shows the whole panel.
    void SetIncremental(bool on);
    // Further ticks would show nothing new while the player's state stays as it is: the meter
    // has fallen and no row moves.
    bool AtRest() const;

    bool AppMinimized = false;

    TScrollRow& TitleRow() { return FTitleRow; }
    TScrollRow& SongRow() { return FSongRow; }
    TMeterState& Meter() { return FMeter; }
    const QImage& PanelBase() const { return FPanelBase; }
    const QImage& PanelView() const { return FPanelView; }

private:
    // Everything a tick's frame is made of; equal keys make equal frames.
    struct TFrameKey
    {
        std::vector<int> Cells;
        std::array<int, 4> Meter{}; // bars and peak markers as drawn
        TIconInput Icons;
        TScrollDraw Title;
        TScrollDraw Song;
        std::array<QString, 5> Info;

        bool operator==(const TFrameKey&) const = default;
    };
    // What of the theme a frame was composed from: the bitmaps by their cache keys, which change
    // with every new or modified image, and the values. A theme applied at run time changes it.
    struct TThemeStamp
    {
        std::array<qint64, 5> Bitmaps{};
        TThemeValues Values;

        bool operator==(const TThemeStamp&) const = default;
    };
    // The parts of the view that carry texts, each restored and drawn as a whole.
    enum TTextArea
    {
        taTitle,
        taSong,
        taInfo,
        taCount
    };

    // A text drawn at the same place tick after tick keeps its laid-out glyphs.
    struct TTextSlot
    {
        QString Text;
        QStaticText Static;
        int FontKey = -1;
    };

    void EnsureView();
    TThemeStamp ThemeStamp() const;
    void UpdateFonts();
    TFrameKey KeyOf(const TScrollDraw& title, const TScrollDraw& song) const;
    void ComposeBase(const TFrameKey& key);
    // The whole frame: base, view and the caches the changes are made from.
    void ComposeAll(const TFrameKey& key);
    // Only what differs from the last frame; false when the view could not be used.
    void ComposeChanges(const TFrameKey& key);
    // Where a text area lies in the view, and whether the view's background there is the plain
    // scaled background (no part of the base reaches into it).
    QRect TextAreaRect(int area) const;
    bool AreaOverBackground(int area, const TFrameKey& key) const;
    // How far the digit cells reach with this theme, in base pixels.
    QRect DigitsPart(const TFrameKey& key) const;
    // The background (or black beyond a small one) back into a rectangle of the base.
    void RestoreBackground(const QRect& rect);
    // A rectangle of base pixels to the view pixels that depend on it.
    QRect ViewRectOf(const QRect& baseRect) const;
    void DrawTextAreas(const TFrameKey& key, const std::array<bool, taCount>& areas);
    void DrawSlot(QPainter& painter, TTextSlot& slot, const QString& text, int fontKey, QPointF topLeft);

    const TThemeData& FTheme;
    const TSettings& FSettings;
    const TPlayerState& FPlayer;
    const TDisplayTexts& FTexts;
    TMeterLevels& FLevels;
    IDisplayHost& FHost;

    QImage FPanelBase;
    QImage FPanelView;
    // The base as last shown, the same in 32 bits for the resampler, and the background alone
    // resampled to the view's size.
    QImage FShownBase;
    QImage FBase32;
    QImage FBackView;
    TFrameKey FLastKey;
    // The caches above (the scaled background above all) belong to this theme; another theme
    // makes the next frame a whole one.
    TThemeStamp FShownTheme;
    bool FFullPending = true;
    bool FIncremental = true;
    // Taken without waiting by the composition and by the paint event; whoever finds it taken
    // skips its work. An atomic flag, so a nested try on the same thread is well defined.
    std::atomic_flag FBaseLock = ATOMIC_FLAG_INIT;

    QSize FClientSize;
    qreal FRatio = 1.0;
    TMeterState FMeter;
    TScrollRow FTitleRow;
    TScrollRow FSongRow;

    // Fonts at the view frame's resolution: title, song, label, value.
    std::array<QFont, 4> FFonts;
    qreal FFontRatio = 0.0;
    std::array<int, 5> FLabelWidths{};
    std::array<int, 4> FAscents{};
    std::array<TTextSlot, 12> FSlots;
    QString FElidedSource;
    int FElidedWidth = -1;
    QString FElided;
};
