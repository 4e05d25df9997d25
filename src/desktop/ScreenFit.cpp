// ScreenFit: where a window may open on the screen, and how to ask for its frame to be somewhere.
#include "ScreenFit.h"

#include <algorithm>

namespace {

// One axis: the start and length of the window, inside the start and length of the screen.
void FitAxis(int& start, int& length, int areaStart, int areaLength, int minimum)
{
    length = std::max(std::min(length, areaLength), minimum);
    // Too large even so: its start (the title bar, the left edge) stays on the screen.
    start = std::max(std::min(start, areaStart + areaLength - length), areaStart);
}

} // namespace

QRect FitIntoScreen(const QRect& frame, const QRect& available, const QSize& minimum)
{
    if (available.isEmpty() || available.contains(frame))
        return frame;
    int left = frame.left(), width = frame.width();
    int top = frame.top(), height = frame.height();
    FitAxis(left, width, available.left(), available.width(), std::max(minimum.width(), 0));
    FitAxis(top, height, available.top(), available.height(), std::max(minimum.height(), 0));
    return QRect(left, top, width, height);
}

TPlaceRequest PlaceRequestFor(QPoint frameTopLeft, const std::optional<QMargins>& frameMargins)
{
    if (!frameMargins)
        return {frameTopLeft, true};
    return {frameTopLeft + QPoint(frameMargins->left(), frameMargins->top()), false};
}

QMargins FrameMarginsOf(const QRect& frame, const QRect& client)
{
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}
