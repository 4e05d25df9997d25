// TScrollRow: the state of one scrolling text row of the display (title or song).
#pragma once

#include <QString>

#include <functional>

// The separator between the end of a scrolling text and its repeated start.
inline const QString ScrollSeparator = QStringLiteral("   ***   ");

struct TScrollDraw
{
    QString Text;
    int Pos = 0; // panel pixels from the row's left edge, in (-CycleWidth, 0]

    bool operator==(const TScrollDraw&) const = default;
};

class TScrollRow
{
public:
    // Width of a text in the row's font, in panel pixels.
    using TMeasure = std::function<int(const QString& text)>;

    // One composition: measures a new text, waits, scrolls by step when advance is set, and
    // gives what to draw where. wait is the number of ticks the row stands still first.
    TScrollDraw Step(const QString& text, double step, int wait, bool keepScroll, bool advance,
                     const TMeasure& measure);

    bool Scrolls() const; // wider than the row: can be dragged
    // The next steps with text would draw it where it stands now: it fits, or it has scrolled
    // its round and stays.
    bool AtRest(const QString& text, bool keepScroll) const;
    void BeginDrag(int x);
    void DragTo(int x);
    // Leaves the text where it was dropped and lets it scroll on at once.
    void Drop(int wait);
    // Stops at the start for good (until the text changes).
    void StopAtStart();
    // Forces the next composition to measure again and restart the row.
    void Invalidate();

    // Reduces a position to (-CycleWidth, 0] so the doubled text always fills the row.
    int Reduce(int pos) const;

    QString LastText;
    double Offset = 0.0;
    int Wait = 0;
    bool Done = false;
    bool Dragging = false;
    int DragStart = 0;
    int DragDelta = 0;
    int TextWidth = 0;
    int CycleWidth = 0;
};
