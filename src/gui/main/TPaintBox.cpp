// TPaintBox: the widget that shows the display panel and passes the mouse to it.
#include "TPaintBox.h"

#include "DisplayPanel.h"
#include "PanelMouse.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
    // The panel covers itself completely on every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::SetPanel(TDisplayPanel* panel, TPanelMouse* mouse)
{
    FPanel = panel;
    FMouse = mouse;
    FollowScale();
}

void TPaintBox::FollowScale()
{
    if (!FPanel)
        return;
    if (FPanel->ClientSize() != size())
        FPanel->SetClientSize(size(), devicePixelRatioF());
    else if (FPanel->PanelView().devicePixelRatio() != devicePixelRatioF())
        FPanel->ChangeScale(size(), devicePixelRatioF());
}

void TPaintBox::BlitDisplay(const QRect& area)
{
    if (area.isEmpty())
        update();
    else
        update(area);
}

void TPaintBox::SetPanelCursor(TPanelCursor cursor)
{
    switch (cursor) {
    case TPanelCursor::Hand:
        setCursor(Qt::PointingHandCursor);
        break;
    case TPanelCursor::SizeHorizontal:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void TPaintBox::SetPanelHint(const QString& hint, bool enabled)
{
    setToolTip(hint);
    FHintsEnabled = enabled;
    if (!enabled)
        QToolTip::hideText();
}

void TPaintBox::SetMoveHandler(IWindowMoveHandler* handler)
{
    FMoveHandler = handler;
    if (FMover)
        FMover->SetHandler(handler);
}

void TPaintBox::StartWindowMove(QPoint position)
{
    if (!FMover) {
        FMover = std::make_unique<TWindowMover>(*window());
        FMover->SetHandler(FMoveHandler);
    }
    FMover->Begin(mapToGlobal(position));
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    FollowScale();
    QPainter painter(this);
    if (FPanel)
        FPanel->PaintView(painter);
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FollowScale();
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (FMouse)
        FMouse->MouseDown(event->position().toPoint(), event->button() == Qt::LeftButton);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (FMover && FMover->Move(event->globalPosition().toPoint()))
        return;
    if (FMouse)
        FMouse->MouseMove(event->position().toPoint());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (FMover && FMover->End())
        return;
    if (FMouse)
        FMouse->MouseUp(event->position().toPoint(), event->button() == Qt::LeftButton);
}

bool TPaintBox::event(QEvent* event)
{
    // Hints show only over the icons; elsewhere the panel keeps quiet.
    if (event->type() == QEvent::ToolTip && !FHintsEnabled) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
