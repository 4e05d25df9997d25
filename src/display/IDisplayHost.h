// IDisplayHost: what the display asks of the widget that shows it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

enum class TPanelCursor
{
    Default,
    Hand,
    SizeHorizontal
};

class IDisplayHost
{
public:
    virtual ~IDisplayHost() = default;
    // A new frame is ready in area (widget coordinates; an empty area is the whole panel); the
    // widget repaints that part from the view frame (never recomposes).
    virtual void BlitDisplay(const QRect& area) = 0;
    virtual void SetPanelCursor(TPanelCursor cursor) = 0;
    // The panel's hint; enabled false switches hints off for the panel.
    virtual void SetPanelHint(const QString& hint, bool enabled) = 0;
    // Moves the window with the mouse as if its caption had been grabbed; position in panel
    // widget coordinates, unmapped.
    virtual void StartWindowMove(QPoint position) = 0;
};
