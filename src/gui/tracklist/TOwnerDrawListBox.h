// TOwnerDrawListBox: a list of rows of one fixed height that its owner draws, one row selectable.
#pragma once

#include <QAbstractScrollArea>

#include <functional>

// The list keeps no items of its own: it knows how many rows there are and which one is
// selected, and asks its owner to draw each visible row. Typed characters are ignored (no
// incremental search); the arrow, page, Home and End keys move the selection.
class TOwnerDrawListBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Draws row index in rect; the painter's clip is the row.
    using TDrawItem =
        std::function<void(QPainter& painter, int index, const QRect& rect, bool selected, bool focused)>;

    explicit TOwnerDrawListBox(QWidget* parent);

    void SetDrawItem(TDrawItem drawItem);
    // The rows are replaced: none selected, the first at the top.
    void ResetRows(int count);
    int Count() const { return FCount; }
    void SetItemHeight(int height);
    int ItemHeight() const { return FItemHeight; }
    // The selected row, -1 for none. Selecting a row scrolls it into view.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // The first visible row; kept within the rows that can be scrolled to.
    int TopIndex() const;
    void SetTopIndex(int index);
    // The row under a point of the viewport; -1 below the last row.
    int ItemAtPos(QPoint position) const;
    // Rows that are wholly visible.
    int FullRowsVisible() const;
    // The colour under and below the rows.
    void SetColor(const QColor& color);

signals:
    // A double click of the left button on a row.
    void DblClick();
    // Any button pressed on the list, at a point of the viewport.
    void MouseDown(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateScrollRange();
    void ScrollIntoView(int index);

    TDrawItem FDrawItem;
    int FCount = 0;
    int FItemHeight = 16;
    int FItemIndex = -1;
    QColor FColor;
};
