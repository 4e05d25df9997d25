// TOwnerDrawListBox: scrolling, selection, keys and painting of an owner-drawn list.
#include "TOwnerDrawListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// The vertical scroll bar's value is the index of the first visible row, so hit testing, painting
// and scrolling into view all count from it. Arrow and page keys, Home, End and left presses
// settle on a row and pass it to SetItemIndex, which stores the selection, repaints and scrolls.
// The scroll range follows from the row count, row height and viewport height, so a change to any
// of them goes through UpdateScrollRange.
TOwnerDrawListBox::TOwnerDrawListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows paint every pixel of the viewport themselves.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void TOwnerDrawListBox::SetDrawItem(TDrawItem drawItem)
{
    FDrawItem = std::move(drawItem);
    viewport()->update();
}

void TOwnerDrawListBox::ResetRows(int count)
{
    FCount = std::max(0, count);
    FItemIndex = -1;
    UpdateScrollRange();
    // A new range leaves an old value that still fits where it was, so the return to the first row
    // has to be explicit.
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TOwnerDrawListBox::SetItemHeight(int height)
{
    // At least 1, because ItemAtPos and FullRowsVisible divide by the height and the paint loop
    // advances by it.
    FItemHeight = std::max(1, height);
    UpdateScrollRange();
    viewport()->update();
}

void TOwnerDrawListBox::SetItemIndex(int index)
{
    // An index outside the rows clears the selection instead of being clamped to the nearest row.
    const int valid = index >= 0 && index < FCount ? index : -1;
    if (valid != FItemIndex) {
        FItemIndex = valid;
        viewport()->update();
    }
    // Also done when the selection did not change, so selecting the same row again brings it back
    // after the user scrolled away.
    if (valid >= 0)
        ScrollIntoView(valid);
}

int TOwnerDrawListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TOwnerDrawListBox::SetTopIndex(int index)
{
    verticalScrollBar()->setValue(index);
}

int TOwnerDrawListBox::ItemAtPos(QPoint position) const
{
    if (position.y() < 0)
        return -1;
    // With row 10 at the top and rows 16 high, y = 40 gives 10 + 2, row 12.
    const int index = TopIndex() + position.y() / FItemHeight;
    return index < FCount ? index : -1;
}

int TOwnerDrawListBox::FullRowsVisible() const
{
    return std::max(1, viewport()->height() / FItemHeight);
}

void TOwnerDrawListBox::SetColor(const QColor& color)
{
    FColor = color;
    viewport()->update();
}

void TOwnerDrawListBox::UpdateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int page = FullRowsVisible();
    bar->setPageStep(page);
    // The last top row still fills the page: 100 rows with 8 visible scroll to 92 at most, showing
    // rows 92 to 99.
    bar->setRange(0, std::max(0, FCount - page));
}

// Scrolls no further than needed. With top 10 and 5 full rows, index 7 becomes the top, while
// index 15 moves the top to 11 and lands on the last full row. A row cut off at the bottom counts
// as out of view.
void TOwnerDrawListBox::ScrollIntoView(int index)
{
    const int top = TopIndex();
    const int page = FullRowsVisible();
    if (index < top)
        SetTopIndex(index);
    else if (index >= top + page)
        SetTopIndex(index - page + 1);
}

void TOwnerDrawListBox::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    const int width = viewport()->width();
    const int top = TopIndex();
    const bool focused = hasFocus();
    int y = 0;
    for (int index = top; index < FCount && y < viewport()->height(); ++index, y += FItemHeight) {
        const QRect row(0, y, width, FItemHeight);
        if (!row.intersects(dirty))
            continue;
        p.save();
        p.setClipRect(row);
        if (FDrawItem)
            FDrawItem(p, index, row, index == FItemIndex, focused && index == FItemIndex);
        else
            p.fillRect(row, FColor);
        p.restore();
    }
    // Qt does not clear an opaque viewport, so the strip below the last row must be filled here.
    if (y < viewport()->height())
        p.fillRect(QRect(0, y, width, viewport()->height() - y), FColor);
}

void TOwnerDrawListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TOwnerDrawListBox::keyPressEvent(QKeyEvent* event)
{
    // One row less than the page, so a row of the old page stays in view as context.
    const int page = std::max(1, FullRowsVisible() - 1);
    int target = FItemIndex;
    switch (event->key()) {
    case Qt::Key_Up:
        // With nothing selected, Up picks the first row; Down does too, since -1 + 1 is 0.
        target = FItemIndex < 0 ? 0 : FItemIndex - 1;
        break;
    case Qt::Key_Down:
        target = FItemIndex + 1;
        break;
    case Qt::Key_PageUp:
        target = std::max(0, FItemIndex) - page;
        break;
    case Qt::Key_PageDown:
        target = std::max(0, FItemIndex) + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = FCount - 1;
        break;
    default:
        // Typed characters search nothing; they go nowhere else either.
        event->accept();
        return;
    }
    event->accept();
    // An empty list is left alone: clamp needs its upper bound, here -1, not to lie below 0.
    if (FCount > 0)
        SetItemIndex(std::clamp(target, 0, FCount - 1));
}

void TOwnerDrawListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A press below the last row keeps the selection as it is.
        const int index = ItemAtPos(at);
        if (index >= 0)
            SetItemIndex(index);
    }
    // Sent after the selection has changed, so a receiver reading ItemIndex finds the row just
    // pressed.
    emit MouseDown(event->button(), at);
    event->accept();
}

void TOwnerDrawListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && ItemAtPos(at) >= 0) {
        SetItemIndex(ItemAtPos(at));
        emit DblClick();
    }
    event->accept();
}

void TOwnerDrawListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus state is handed to the row drawing, so the selected row must be repainted when it
    // changes.
    viewport()->update();
}

void TOwnerDrawListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
