// A display host and action sink that record what the display asks for.
#pragma once

#include "IDisplayActions.h"
#include "IDisplayHost.h"

#include <QStringList>

#include <optional>

// Plays both the host and the action handler, so one object can be passed for either interface and
// a test can read back what reached it. Blits, window moves and toggles pile up from call to call,
// while the cursor and the hint keep just the latest request. Tests therefore clear what they
// compare before each step.
class TFakeDisplayHost : public IDisplayHost, public IDisplayActions
{
public:
    void BlitDisplay(const QRect& area) override
    {
        ++Blits;
        Areas.append(area);
    }
    void SetPanelCursor(TPanelCursor cursor) override { Cursor = cursor; }
    void SetPanelHint(const QString& hint, bool enabled) override
    {
        Hint = hint;
        HintsOn = enabled;
    }
    void StartWindowMove(QPoint position) override { Moves.append(position); }

    void ToggleNormalize() override
    {
        Calls.append(QStringLiteral("Normalize"));
        // With no flag attached, the toggle is recorded and changes no state.
        if (NormalizeActive)
            *NormalizeActive = !*NormalizeActive;
    }
    void ToggleListMode() override { Calls.append(QStringLiteral("ListMode")); }
    void ToggleHexNumber() override { Calls.append(QStringLiteral("Hex")); }

    int Blits = 0;
    QList<QRect> Areas;
    // Empty means no request came, which differs from a request for the default cursor.
    std::optional<TPanelCursor> Cursor;
    std::optional<QString> Hint;
    bool HintsOn = false;
    QList<QPoint> Moves;
    QStringList Calls;
    bool* NormalizeActive = nullptr; // the player's flag, flipped as SetNormalize would
};
