// WindowPlace: a window's frame put at a place, and a window brought onto its screen as it shows.
#include "WindowPlace.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace {

// A window not framed yet will most likely get the frame that the program's other windows have.
QMargins LikelyFrameMargins(const QWidget& window)
{
    if (const std::optional<QMargins> known = KnownFrameMargins(window))
        return *known;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible())
            if (const std::optional<QMargins> known = KnownFrameMargins(*other))
                return *known;
    return QMargins();
}

// The screen under the frame's centre; for a frame off every screen, the nearest screen.
const QScreen* ScreenFor(const QRect& frame)
{
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center()))
        return screen;
    const QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = std::max({g.left() - frame.center().x(), 0, frame.center().x() - g.right()});
        const qint64 dy = std::max({g.top() - frame.center().y(), 0, frame.center().y() - g.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

} // namespace

std::optional<QMargins> KnownFrameMargins(const QWidget& window)
{
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return std::nullopt;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return std::nullopt;
    return FrameMarginsOf(frame, client);
}

void PlaceFrameAt(QWidget& window, QPoint frameTopLeft)
{
    const TPlaceRequest request = PlaceRequestFor(frameTopLeft, KnownFrameMargins(window));
    if (!request.FrameInclusive) {
        window.setGeometry(QRect(request.Position, window.size()));
        return;
    }
    window.move(request.Position);
    // Qt takes the move of a window that has its native window but no frame yet as the client's
    // place; its native window is told that the point is the frame's, and the window manager puts
    // the frame there as it frames the window.
    if (window.testAttribute(Qt::WA_WState_Created))
        if (QWindow* handle = window.windowHandle())
            handle->setFramePosition(request.Position);
}

void FitOnScreen(QWidget& window)
{
    const QMargins margins = LikelyFrameMargins(window);
    // Before it is framed, a window's place is its frame's corner (PlaceFrameAt).
    const QRect frame(window.pos(), window.size().grownBy(margins));
    const QScreen* screen = ScreenFor(frame);
    if (!screen)
        return;
    const QRect fitted =
        FitIntoScreen(frame, screen->availableGeometry(), window.minimumSize().grownBy(margins));
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        window.resize(fitted.size().shrunkBy(margins));
    PlaceFrameAt(window, fitted.topLeft());
}
