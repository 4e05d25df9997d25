// TPaintBox: the widget that shows the display panel and passes the mouse to it.
#pragma once

#include "IDisplayHost.h"
#include "TWindowMover.h"

#include <QWidget>

#include <memory>

class TDisplayPanel;
class TPanelMouse;

class TPaintBox : public QWidget, public IDisplayHost
{
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The panel and its mouse handling live in the main window; set once before the first paint.
    void SetPanel(TDisplayPanel* panel, TPanelMouse* mouse);

    void BlitDisplay(const QRect& area) override;
    void SetPanelCursor(TPanelCursor cursor) override;
    void SetPanelHint(const QString& hint, bool enabled) override;
    void StartWindowMove(QPoint position) override;
    // Who snaps the main window while the panel drags it, and carries its tool windows along.
    void SetMoveHandler(IWindowMoveHandler* handler);

    bool HintsEnabled() const { return FHintsEnabled; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FollowScale();

    TDisplayPanel* FPanel = nullptr;
    TPanelMouse* FMouse = nullptr;
    bool FHintsEnabled = false;
    // Moves the window while the panel's background is dragged; made for the window we sit in.
    std::unique_ptr<TWindowMover> FMover;
    IWindowMoveHandler* FMoveHandler = nullptr;
};
