// TScrollRow: the state of one scrolling text row of the display (title or song).
#include "ScrollRow.h"

#include "PanelLayout.h"

#include <cmath>

// Wait counts up to wait before Offset starts to fall, and with advance false neither moves, so
// the row can be composed again without advancing. A drag leaves Offset alone and shifts the text
// through DragDelta only.
TScrollDraw TScrollRow::Step(const QString& text, double step, int wait, bool keepScroll, bool advance,
                             const TMeasure& measure)
{
    if (text != LastText) {
        Offset = 0.0;
        Dragging = false;
        DragDelta = 0;
        Wait = 0;
        Done = false;
        TextWidth = measure(text);
        CycleWidth = TextWidth + measure(ScrollSeparator);
    }
    TScrollDraw draw;
    draw.Text = text;
    if (TextWidth < PanelLayout::RowWidth) {
        Offset = 0.0;
        Wait = 0;
        Dragging = false;
    } else if (Dragging) {
        draw.Text = text + ScrollSeparator + text;
    } else if (!Done || keepScroll) {
        if (Wait < wait) {
            if (advance)
                ++Wait; // the text stands still at its start
        } else {
            if (advance)
                Offset -= step;
            draw.Text = text + ScrollSeparator + text;
            // After a full cycle the second copy stands where the first began, so going back to 0
            // does not show. With CycleWidth 400 this happens at Offset -400.
            if (CycleWidth + Offset <= 0) {
                Offset = 0.0;
                Wait = 0;
                Done = true;
            }
        }
    }
    draw.Pos = Reduce(int(RoundHalfEven(Offset)) + DragDelta);
    return draw;
}

// With CycleWidth 400, -450 becomes -50, 30 becomes -370 and 400 becomes 0. The zero check avoids
// a division by zero before anything is measured.
int TScrollRow::Reduce(int pos) const
{
    if (CycleWidth != 0)
        pos %= CycleWidth; // truncating: the remainder keeps the sign of pos
    if (pos > 0)
        pos -= CycleWidth;
    return pos;
}

bool TScrollRow::AtRest(const QString& text, bool keepScroll) const
{
    return text == LastText && !Dragging && (TextWidth < PanelLayout::RowWidth || (Done && !keepScroll));
}

bool TScrollRow::Scrolls() const
{
    return TextWidth > PanelLayout::RowWidth;
}

void TScrollRow::BeginDrag(int x)
{
    Dragging = true;
    DragStart = x;
}

void TScrollRow::DragTo(int x)
{
    DragDelta = x - DragStart;
}

// Folds the drag distance into Offset before clearing it, so the text does not jump on release.
// Clearing Done lets a row that had finished its round scroll again.
void TScrollRow::Drop(int wait)
{
    Dragging = false;
    Offset = Reduce(int(RoundHalfEven(Offset)) + DragDelta);
    DragDelta = 0;
    Wait = wait;
    Done = false;
}

void TScrollRow::StopAtStart()
{
    Offset = 0.0;
    Wait = 0;
    Done = true;
}

void TScrollRow::Invalidate()
{
    // A single null character differs from ordinary text and also from an empty string, so even an
    // empty text counts as changed.
    LastText = QString(QChar(u'\0'));
}
