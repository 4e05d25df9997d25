// ScreenFit: where a window may open on the screen, and how to ask for its frame to be somewhere.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The window's frame rectangle brought inside the part of the screen windows may use (the
// available geometry): unchanged when it fits; otherwise moved in, and shrunk where it is wider
// or taller than that part, though never below `minimum` (the frame's smallest size). A window
// that stays larger than the screen keeps its top-left corner, with its title bar, in view.
QRect FitIntoScreen(const QRect& frame, const QRect& available, const QSize& minimum = QSize());

// How to ask for a window's frame to stand at a point. The settings keep the frame's corner, as
// the user sees the window; the client area lies inside it by the frame's margins. Once these are
// known, the client is asked for at the corner plus the margins. Before the window manager has
// framed the window they are not known: the corner itself is asked for, as the frame's place,
// and the window manager puts the frame there when it frames the window.
struct TPlaceRequest
{
    QPoint Position;
    bool FrameInclusive = false; // Position is the frame's corner, not the client's

    bool operator==(const TPlaceRequest&) const = default;
};
TPlaceRequest PlaceRequestFor(QPoint frameTopLeft, const std::optional<QMargins>& frameMargins);

// The frame's margins around the client area, from the two rectangles.
QMargins FrameMarginsOf(const QRect& frame, const QRect& client);
