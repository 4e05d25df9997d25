// TPlayer: the transport (Play, Pause, Stop, Next, Previous, Repeat), the start of a song and the
// song line shown for it.
#pragma once

#include "TPlayerContext.h"

// Every operation runs on the GUI thread. An operation that does not apply in the current state
// does nothing.
class TPlayer
{
public:
    explicit TPlayer(const TPlayerContext& context);

    void btnPlayClick();
    void btnPauseClick();
    void btnStopClick() { StopPlayback(); }
    // hasSender: a button, key or menu item asked, not the automatic advance; only then does the
    // Track List scroll outside list mode.
    void btnNextClick(bool hasSender);
    void btnPrevClick();
    // down: the Repeat toggle button's state after the click.
    void btnRepeatClick(bool down);
    void btnListClick();
    // down: the Rec toggle button's state after the click. Logging always starts with the player
    // stopped, so the next song started is the first one written.
    void btnRecClick(bool down);

    void StopPlayback();
    // Starts song from its beginning; nothing for numbers below -1.
    void StartSong(int song);
    // The automatic advance in list mode: the next playable entry, or Stop after the last.
    void NextInList();
    void SetPlaying();
    void ResetPlayTime();
    // SongLine and the tray tip for songNo, or for the current track list entry when there is one.
    void ShowSongName(int songNo);
    void SetNormalize(bool on);
    void SetListMode(bool on);
    void SetHexNumber(bool on);

    // Index of the first entry of TrackList with songNo, -1 when none.
    int FindEntry(int songNo) const;

private:
    bool IsPlayable(qsizetype index) const;
    int NextPlayable(int after) const;
    void MakeVisible(int index);

    TPlayerState& FState;
    TSettings& FSettings;
    TEngine& FEngine;
    TClock& FClock;
    TMeterRing& FMeter;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
    TPlayerDisplay& FDisplay;
};
