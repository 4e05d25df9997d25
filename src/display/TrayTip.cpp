// Tray tip rules: no game, long song lines, the notification area's limit.
#include "TrayTip.h"

namespace {

QString CutLong(const QString& text)
{
    if (text.size() > TrayTips::LongTip)
        return text.left(TrayTips::CutTip) + QStringLiteral("...");
    return text;
}

// The song line of no game: the set name is empty and the song is -1, in decimal or, with
// hexadecimal numbers on, as the 32-bit pattern printf gives for it.
bool IsNoGameLine(const QString& text)
{
    return text == QStringLiteral(": #-1") || text == QStringLiteral(": 0xffffffff ");
}

} // namespace

QString TrayTipForNewIcon(const QString& trayTip)
{
    if (IsNoGameLine(trayTip))
        return TrayTips::NotLoaded;
    return CutLong(trayTip);
}

QString ShownTrayTip(const QString& text)
{
    return CutLong(text).left(TrayTips::MaxTip);
}
