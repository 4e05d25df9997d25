// TGameWindows: what game loading asks of the windows beyond the player's usual calls.
#pragma once

#include "TMixerGame.h"

#include <QString>

#include <optional>

// Implemented by the object that joins the windows; every call comes on the GUI thread.
class TGameWindows
{
public:
    virtual ~TGameWindows() = default;
    // Shows the ROM Browser modally: the chosen game's catalogue index on OK, nothing on Cancel.
    virtual std::optional<int> ShowRomBrowser() = 0;
    virtual void SetLoadEnabled(bool enabled) = 0;
    // The Mixer window: greys out its rows before the engine loads; rebuilds them after.
    virtual void DisableMixer() = 0;
    virtual void ResetMixer(const TMixerGame& game) = 0;
    // The Track List's warning label is emptied and loses its hand cursor.
    virtual void ClearWarning() = 0;
    // Reads the game's track list file and shows the reader's messages; true when a list was read.
    virtual bool LoadTrackList(const QString& romName) = 0;
    // Selects the Track List row of the entry at index (-1: no row).
    virtual void SelectTrackListRow(int index) = 0;
    virtual void StopTimer1() = 0;
    // The main, Track List and Mixer windows to the top of the window order, none activated.
    virtual void RaiseWindows() = 0;
};
