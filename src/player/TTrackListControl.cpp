// TTrackListControl: the Track List's double click and reload on the player state and the engine.
#include "TTrackListControl.h"

#include "PlayerTexts.h"

TTrackListControl::TTrackListControl(TPlayerState& state, TEngine& engine, TPlayer& player,
                                     TGameWindows& windows, TTrackListPanel& trackList,
                                     const std::vector<TROMList>& romList)
    : FState(state), FEngine(engine), FPlayer(player), FWindows(windows), FTrackList(trackList),
      FRomList(romList)
{
}

void TTrackListControl::ListBox1DblClick(int row)
{
    if (!FState.HasList || !FState.GameReady || FState.Loading)
        return;
    if (row < 0 || row >= FState.TrackList.size())
        return;
    const int song = FState.TrackList.at(row).Song_No;
    if (song == -1)
        return;
    FState.CurListIndex = row;
    FState.CurSong = song;
    FPlayer.StartSong(song);
    FTrackList.RepaintList();
}

void TTrackListControl::btnReloadClick()
{
    // A load in progress owns the list; and the file is found by the loaded game's name.
    if (!FState.GameReady || FState.Loading)
        return;
    if (FState.CurGame < 0 || std::size_t(FState.CurGame) >= FRomList.size())
        return;

    FState.HasList = FWindows.LoadTrackList(FRomList[std::size_t(FState.CurGame)].RomName);
    if (!FState.HasList) {
        FPlayer.SetListMode(false);
        FState.CurListIndex = -1;
    } else if (FState.CurListIndex >= FState.TrackList.size()) {
        FState.CurListIndex = -1;
    } else if (FState.CurListIndex >= 0) {
        const TTrackList& entry = FState.TrackList.at(FState.CurListIndex);
        // The song keeps playing; the next transport action starts from the entry's new number.
        if (entry.Song_No == -1)
            FState.CurListIndex = -1;
        else
            FState.CurSong = entry.Song_No;
    }
    // The rows were read anew: only the current entry's row is selected again.
    FWindows.SelectTrackListRow(FState.CurListIndex);

    if (FState.SongMax == -1)
        FState.SongMax = FEngine.MaxSong();
    FEngine.SetFixedVolume(FState.ListFixedVolume == -1 ? 100 : FState.ListFixedVolume);
    if (!FState.NormalizeActive)
        FTrackList.SetGainLabel(FixedVolumeLabel(FState.ListFixedVolume));
    FTrackList.RepaintList();
}
