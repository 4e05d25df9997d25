// TPlayerKeys: the main window's keys (FormKeyDown), the Track List's (ListBox1KeyDown) and the
// debounce their transport keys share. A key only chooses a command; TCommands carries it out.
#pragma once

#include "PlayerState.h"
#include "TClock.h"
#include "TCommand.h"
#include "TPlayerWindow.h"
#include "TTrackListPanel.h"

#include <Qt>

// Runs on the GUI thread. The main window hands it every key before its controls see it.
class TPlayerKeys
{
public:
    TPlayerKeys(TPlayerState& state, TClock& clock, TCommandSink& commands, TPlayerWindow& window,
                TTrackListPanel& trackList);

    // True when the key is one of the player's (acted on or debounced away).
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The keys of the Track List's list: true when the key is taken, false for the keys the list
    // itself handles (arrows, pages).
    bool ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers);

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
    // The transport keys both windows share: Stop at once, the others debounced; only while the
    // Play button is enabled. False for any other key.
    bool TransportKeyDown(int key, Qt::KeyboardModifiers modifiers);

    TPlayerState& FState;
    TClock& FClock;
    TCommandSink& FCommands;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
};
