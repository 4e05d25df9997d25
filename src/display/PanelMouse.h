// TPanelMouse: the mouse on the display panel: dragging the scrolling rows, clicks on the icons,
// the digits and the meter, pointer feedback, and moving the window by the panel's background.
#pragma once

#include "DisplayPanel.h"
#include "IDisplayActions.h"
#include "IDisplayHost.h"

#include "PlayerState.h"
#include "Settings.h"

#include <QString>

namespace PanelHints {
inline const QString Normalize = QStringLiteral("Click to toggle output normalization");
inline const QString ListMode = QStringLiteral("Click to toggle List Mode");
inline const QString AutoMove = QStringLiteral("Click to toggle Auto Moving");
} // namespace PanelHints

class TPanelMouse
{
public:
    TPanelMouse(TDisplayPanel& panel, TSettings& settings, const TPlayerState& player, IDisplayHost& host,
                IDisplayActions& actions);

    // Positions are in the panel widget's logical pixels; leftButton tells whether the button
    // pressed or released is the left one (the others are ignored).
    void MouseDown(QPoint position, bool leftButton);
    void MouseMove(QPoint position);
    void MouseUp(QPoint position, bool leftButton);

    // A widget position in panel coordinates.
    QPoint MapToPanel(QPoint position) const;

private:
    TDisplayPanel& FPanel;
    TSettings& FSettings;
    const TPlayerState& FPlayer;
    IDisplayHost& FHost;
    IDisplayActions& FActions;
};
