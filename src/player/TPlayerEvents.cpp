// TPlayerEvents: what the player state, the transport and the windows do for each engine event.
#include "TPlayerEvents.h"

TPlayerEvents::TPlayerEvents(const TPlayerContext& context, TPlayer& player)
    : FState(context.State), FSettings(context.Settings), FClock(context.Clock), FPlayer(player),
      FWindow(context.Window), FTrackList(context.TrackList)
{
}

void TPlayerEvents::LoadFailed(const QString& message)
{
    FWindow.ShowCoreError(message);
    // With GameReady false, the Track List's double click and reload do nothing.
    FState.GameReady = false;
    FState.Loading = false;
    FState.CurGame = -1;
    FState.CurSong = -1;
    // The timer runs after a failed load too, because its tick also draws the display.
    FWindow.StartTimer1();
}

void TPlayerEvents::PlaybackStarted(qint64 startTick)
{
    // Elapsed time counts from the tick the event brings, not from the moment it is handled here.
    FState.StartTick = startTick;
    FWindow.StartTimer1();
}

void TPlayerEvents::GameRunning()
{
    FState.Loading = false;
    FState.GameReady = true;
    // SetPlaying alone is used because ResetPlayTime would overwrite StartTick.
    FPlayer.SetPlaying();
    FPlayer.ShowSongName(FState.CurSong);
    FWindow.SetTransportEnabled(true);
}

// Without a play time, repeat comes before automatic advance, and the player stops when neither
// has a song to go to. An entry with a play time is left to the timer only when automatic advance
// and list mode are both on.
void TPlayerEvents::SongEnded()
{
    if (FState.SongPlayTime == 0) {
        if (FSettings.RepeatOne)
            FPlayer.btnPlayClick();
        else if (FSettings.AutoMoveOn && FState.ListMode)
            FPlayer.NextInList();
        else if (FSettings.AutoMoveOn && FState.CurSong < FState.SongMax)
            FPlayer.btnNextClick(false);
        else
            FPlayer.StopPlayback();
        return;
    }
    // The entry has a play time of its own: the play timer moves on when it is reached.
    if (!(FSettings.AutoMoveOn && FState.ListMode))
        FPlayer.StopPlayback();
}

void TPlayerEvents::ShowWarning(const QString& text)
{
    FTrackList.ShowWarning(text);
}

void TPlayerEvents::ProcessMessages()
{
    FWindow.ProcessMessages();
}

qint64 TPlayerEvents::Now()
{
    return FClock.Now();
}

void TPlayerEvents::WantIdle()
{
    FState.IdleOn.store(true);
}

QStringList TPlayerEvents::RomPaths() const
{
    return FSettings.RomPaths;
}
