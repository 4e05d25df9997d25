// SnapGeometry: the snapping rules' rectangles read from real windows and screens.
#include "SnapGeometry.h"

#include "TSnapWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Turns Qt rectangles into the edge form used for snapping and back, and reads windows and screens
// in that form. Callers pick the visible rectangle or the one that a move places, and
// VisibleMargins gives the difference between the two.
TSnapRect ToSnapRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the edges are computed from the size: left 100 and
    // width 50 give 150, not 149.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const TSnapRect& r)
{
    return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

TSnapRect GetVisibleRect(const QWidget& window)
{
    return ToSnapRect(window.frameGeometry());
}

TSnapRect WindowRect(const QWidget& window)
{
    return ToSnapRect(QRect(window.pos(), window.frameGeometry().size()));
}

TFrameMargins VisibleMargins(const QWidget& window)
{
    return MarginsBetween(GetVisibleRect(window), WindowRect(window));
}

TSnapRect WorkAreaOf(const QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    // The centre can lie off every screen during a drag.
    if (!screen)
        screen = window.screen();
    return ToSnapRect(screen ? screen->availableGeometry() : QRect());
}

bool IsShown(const QWidget* window)
{
    return window && window->isVisible() && !window->isMinimized();
}

std::vector<const QWidget*> SnapTargets(const TSnapWindows& windows, const QWidget& moving)
{
    std::vector<const QWidget*> targets;
    for (const QWidget* w : windows.Order)
        if (w != &moving && IsShown(w))
            targets.push_back(w);
    return targets;
}
