// WindowPlace: a window's frame put at a place, and a window brought onto its screen as it shows.
#pragma once

#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

// The margins of the window's frame once the window manager has framed it; none before.
std::optional<QMargins> KnownFrameMargins(const QWidget& window);

// Puts the corner of the window's frame at the point, whether or not the window has been framed
// yet, so that a place read from the settings is the place the frame was saved at.
void PlaceFrameAt(QWidget& window, QPoint frameTopLeft);

// At a showing: a window whose frame does not lie inside the available geometry of its screen is
// moved in, and shrunk where it is larger; a window that fits stays where it is.
void FitOnScreen(QWidget& window);
