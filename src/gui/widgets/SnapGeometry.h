// SnapGeometry: the snapping rules' rectangles read from real windows and screens.
#pragma once

#include "WindowSnap.h"

#include <QRect>

#include <vector>

class QWidget;
struct TSnapWindows;

TSnapRect ToSnapRect(const QRect& r);
QRect ToQRect(const TSnapRect& r);

// A window as the user sees it: the window with the frame the window manager gives it.
TSnapRect GetVisibleRect(const QWidget& window);
// The window's own rectangle, the one that moving it places: its frame position and size.
TSnapRect WindowRect(const QWidget& window);
TFrameMargins VisibleMargins(const QWidget& window);
// The work area of the screen the window lies on.
TSnapRect WorkAreaOf(const QWidget& window);
// The shown windows of the program other than `moving`, in their order.
std::vector<const QWidget*> SnapTargets(const TSnapWindows& windows, const QWidget& moving);
bool IsShown(const QWidget* window);
