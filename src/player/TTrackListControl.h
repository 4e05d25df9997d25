// TTrackListControl: what the Track List window's own actions do to the player: playing the chosen
// entry and reloading the track list file.
#pragma once

#include "PlayerState.h"
#include "TEngine.h"
#include "TGameWindows.h"
#include "TPlayer.h"
#include "TROMList.h"
#include "TTrackListPanel.h"

#include <vector>

// Runs on the GUI thread.
class TTrackListControl
{
public:
    TTrackListControl(TPlayerState& state, TEngine& engine, TPlayer& player, TGameWindows& windows,
                      TTrackListPanel& trackList, const std::vector<TROMList>& romList);

    // ListBox1DblClick, also the Enter key: plays the entry of row (the selected row, -1 none).
    // Nothing for a text line, without a track list or a running game, or while a game loads.
    void ListBox1DblClick(int row);

    // btnReloadClick: reads the loaded game's track list file again. The song that plays goes on;
    // the current entry keeps its row when that row is still a song.
    void btnReloadClick();

private:
    TPlayerState& FState;
    TEngine& FEngine;
    TPlayer& FPlayer;
    TGameWindows& FWindows;
    TTrackListPanel& FTrackList;
    const std::vector<TROMList>& FRomList;
};
