// TPlayerKeys: the main window's keys (FormKeyDown) and their debounce.
#pragma once

#include "PlayerState.h"
#include "TClock.h"
#include "TPlayer.h"
#include "TPlayerWindow.h"
#include "TTrackListPanel.h"

#include <Qt>

// Runs on the GUI thread. The main window hands it every key before its controls see it.
class TPlayerKeys
{
public:
    TPlayerKeys(TPlayerState& state, TClock& clock, TPlayer& player, TPlayerWindow& window,
                TTrackListPanel& trackList);

    // True when the key is one of the player's (acted on or debounced away).
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Transport keys closer together than this are one press.
    static constexpr qint64 DebounceMs = 131;

private:
    enum class TTransport
    {
        None,
        Enter,
        Play,
        Pause,
        Next,
        Previous
    };
    static TTransport TransportOf(int key, bool keypad);

    TPlayerState& FState;
    TClock& FClock;
    TPlayer& FPlayer;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
};
