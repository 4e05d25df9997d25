// The tray icon's tip: the texts and limits of the tip shown for a song line.
#pragma once

#include <QString>

namespace TrayTips {
inline const QString Initial = QStringLiteral("OstrelM1");
inline const QString NotLoaded = QStringLiteral("Game is not loaded");
// Longer texts are cut to their first 60 characters and "...".
constexpr int LongTip = 64;
constexpr int CutTip = 60;
// What the notification area takes at most.
constexpr int MaxTip = 127;
} // namespace TrayTips

// The tip kept when the icon is made: the song line of no game reads "Game is not loaded", and a
// long one is cut for good.
QString TrayTipForNewIcon(const QString& trayTip);
// The tip shown for a text: a long one cut, then at most 127 characters.
QString ShownTrayTip(const QString& text);
