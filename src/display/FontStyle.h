// The Track List font between its settings form (name, points, style bits) and a QFont.
#pragma once

#include "Settings.h"

#include <QFont>

QFont TrackListQFont(const TTrackListFont& font);
TTrackListFont TrackListFontOf(const QFont& font);
