// TPlayer: transport operations on the player state, the engine and the windows.
#include "TPlayer.h"

#include "PlayTime.h"
#include "PlayerTexts.h"

#include <algorithm>

namespace {
// Next refuses to count beyond this number, even when SongMax is larger.
constexpr int LargestSongNumber = 9999999;
}

TPlayer::TPlayer(const TPlayerContext& context)
    : FState(context.State), FSettings(context.Settings), FEngine(context.Engine), FClock(context.Clock),
      FMeter(context.Meter), FWindow(context.Window), FTrackList(context.TrackList), FDisplay(context.Display)
{
}

// Rows are searched from the top, so when a song is listed twice the first row wins.
int TPlayer::FindEntry(int songNo) const
{
    for (qsizetype i = 0; i < FState.TrackList.size(); ++i)
        if (FState.TrackList.at(i).Song_No == songNo)
            return static_cast<int>(i);
    return -1;
}

// A song number of -1 marks a row that has no song to play. The range is tested first because at()
// needs a valid index.
bool TPlayer::IsPlayable(qsizetype index) const
{
    return index >= 0 && index < FState.TrackList.size() && FState.TrackList.at(index).Song_No != -1;
}

// The search starts behind the given row, and -1 starts it at the first. For song numbers -1, 5,
// -1, 7 the row after 1 is 3, and after 3 there is none, so the result is -1.
int TPlayer::NextPlayable(int after) const
{
    for (qsizetype i = std::max(after + 1, 0); i < FState.TrackList.size(); ++i)
        if (IsPlayable(i))
            return static_cast<int>(i);
    return -1;
}

void TPlayer::MakeVisible(int index)
{
    if (index >= 0)
        FTrackList.MakeVisible(index);
}

// IsPaused is left alone here; the transport operations clear it themselves before they call this.
void TPlayer::SetPlaying()
{
    FState.IsPlaying = true;
    FState.StatusIcon = siPlaying;
    FState.PauseBlink = 0;
}

// This also clears IsPlaying, so an operation that starts a song must call SetPlaying after it,
// not before. StartTick becomes the present moment, from which the play timer measures.
void TPlayer::ResetPlayTime()
{
    FState.IsPlaying = false;
    FState.PauseBlink = 0;
    FState.ElapsedMs = 0;
    FState.TimeMinText = QStringLiteral("00");
    FState.TimeSecText = QStringLiteral("00");
    FState.StartTick = FClock.Now();
}

// Set CurListIndex before calling this: ShowSongName takes title, play time and fade from that
// entry and uses the number only when there is none.
void TPlayer::StartSong(int song)
{
    if (song < -1)
        return;
    ShowSongName(song);
    // The engine asks for the WAV file's name while it starts the song, and the name carries the
    // song's number: CurSong is the new song before the command, not after it.
    FState.CurSong = song;
    FEngine.StartSong(song);
    // IsPaused is also true after a stop, so this resumes the engine from both a pause and a stop.
    if (FState.IsPaused)
        FEngine.Resume();
    FState.IsPaused = false;
    ResetPlayTime();
    SetPlaying();
}

// Play does one of two things: it resumes a paused song where it stood, or it starts CurSong from
// the beginning, even if that song is already playing. RepeatOne relies on the second.
void TPlayer::btnPlayClick()
{
    // List mode without a current row begins with the game's default song. If the list does not
    // hold that song, the index stays -1 and the song is shown by its number.
    if (FState.HasList && FState.ListMode && FState.CurListIndex == -1) {
        FState.CurSong = FState.DefaultSong;
        FState.CurListIndex = FindEntry(FState.CurSong);
    }
    ShowSongName(FState.CurSong);
    // Both flags are needed, because a stopped player has IsPaused set and IsPlaying clear and
    // must start over. For a pause at 5000 of a song begun at 1000, resuming at 9000 moves
    // StartTick to 5000, so the elapsed time is 4000 again.
    if (FState.IsPaused && FState.IsPlaying) {
        // Resume: the pause does not count as play time.
        FState.StartTick += FClock.Now() - FState.PauseTick;
    } else {
        ResetPlayTime();
        FDisplay.RestartSongRow();
        FEngine.StartSong(FState.CurSong);
    }
    // A start needs this as well as a resume, since StopPlayback leaves the engine stopped.
    FEngine.Resume();
    FState.IsPaused = false;
    SetPlaying();
    MakeVisible(FState.CurListIndex);
    FTrackList.RepaintList();
}

void TPlayer::btnPauseClick()
{
    if (!FState.IsPlaying)
        return;
    if (!FState.IsPaused) {
        FEngine.Stop();
        // The moment is kept so that resuming can move StartTick on by the length of the pause.
        FState.PauseTick = FClock.Now();
        FState.PauseBlink = 0;
        FState.IsPaused = true;
        FState.StatusIcon = siPaused;
        FMeter.ClearVURing();
    } else {
        FEngine.Resume();
        FState.StartTick += FClock.Now() - FState.PauseTick;
        FState.IsPaused = false;
        SetPlaying();
    }
}

void TPlayer::StopPlayback()
{
    // This must run before the flags below change, as it applies only to a song that is playing
    // and not paused.
    if (FState.WavLogging && FState.IsPlaying && !FState.IsPaused) {
        // Restarting the song with logging off closes the WAV file; logging stays armed for the next.
        FEngine.SetWavLog(false);
        FEngine.StartSong(FState.CurSong);
        FEngine.SetWavLog(true);
    }
    // Stopped is stored as IsPaused true with IsPlaying false. Play reads that pair as a fresh
    // start, and StartSong reads it as an engine to resume.
    if (FState.IsPlaying) {
        FState.IsPaused = true;
        FState.IsPlaying = false;
        FMeter.ClearVURing();
        FState.StatusIcon = siStopped;
    }
    FWindow.ModifyTrayIcon(IdleTrayTip);
    // The engine is stopped and the time reset even when nothing was playing.
    ResetPlayTime();
    FEngine.Stop();
}

void TPlayer::btnRecClick(bool down)
{
    if (down) {
        StopPlayback();
        FEngine.SetWavLog(true);
        FState.WavLogging = true;
    } else {
        FEngine.SetWavLog(false);
        // Restarting the song with logging off closes its file before the player stops.
        if (FState.IsPlaying)
            FEngine.StartSong(FState.CurSong);
        // Cleared before StopPlayback, which would otherwise take its own logging branch and
        // switch the engine's logging on again.
        FState.WavLogging = false;
        StopPlayback();
    }
    FWindow.ShowWavLogging(FState.WavLogging);
}

// In list mode Next walks the rows and skips those without a song; otherwise it counts song
// numbers up to SongMax. At the end of either it changes nothing and the current song goes on.
void TPlayer::btnNextClick(bool hasSender)
{
    if (FState.ListMode) {
        const int next = NextPlayable(FState.CurListIndex);
        if (next < 0)
            return;
        FState.CurListIndex = next;
        StartSong(FState.TrackList.at(next).Song_No);
        MakeVisible(next);
        FTrackList.RepaintList();
        return;
    }
    if (FState.CurSong >= FState.SongMax || FState.CurSong >= LargestSongNumber)
        return;
    ++FState.CurSong;
    if (FState.HasList) {
        // Outside list mode the row is looked up only for the title. A song missing from the list
        // gets -1 and is shown by number.
        FState.CurListIndex = FindEntry(FState.CurSong);
        if (hasSender)
            MakeVisible(FState.CurListIndex);
    }
    StartSong(FState.CurSong);
    FTrackList.RepaintList();
}

void TPlayer::btnPrevClick()
{
    if (FState.ListMode) {
        const int last = static_cast<int>(FState.TrackList.size()) - 1;
        // The start is held to the last row because the index may be left over from a longer list.
        // With an index of 0 or -1 the loop does not run and the song stays.
        for (int i = std::min(FState.CurListIndex - 1, last); i >= 0; --i) {
            if (!IsPlayable(i))
                continue;
            FState.CurListIndex = i;
            StartSong(FState.TrackList.at(i).Song_No);
            MakeVisible(i);
            FTrackList.RepaintList();
            return;
        }
        return;
    }
    if (FState.CurSong <= 0)
        return;
    if (FState.HasList) {
        // Only the index moves here; StartSong sets CurSong. The index has to be right first
        // because StartSong shows the song from it.
        FState.CurListIndex = FindEntry(FState.CurSong - 1);
        MakeVisible(FState.CurListIndex);
    }
    StartSong(FState.CurSong - 1);
    FTrackList.RepaintList();
}

// Unlike btnNextClick, this stops the player when no playable row is left, and it does not scroll
// the list.
void TPlayer::NextInList()
{
    if (!FState.ListMode)
        return;
    const int next = NextPlayable(FState.CurListIndex);
    if (next < 0) {
        StopPlayback();
        return;
    }
    FState.CurListIndex = next;
    StartSong(FState.TrackList.at(next).Song_No);
    FTrackList.RepaintList();
}

void TPlayer::btnRepeatClick(bool down)
{
    FSettings.RepeatOne = down;
}

void TPlayer::btnListClick()
{
    if (FSettings.ShowTrackList)
        FTrackList.CloseWindow();
    else
        FTrackList.ShowWindow();
}

void TPlayer::ShowSongName(int songNo)
{
    // Cleared first, so that the play timer cannot end this song at an earlier entry's time.
    FState.SongPlayTime = 0;
    const qsizetype index = FState.CurListIndex;
    // An index left over from an older list counts as no entry.
    if (!FState.HasList || index < 0 || index >= FState.TrackList.size()) {
        // Song 10 reads "0x0a " in hexadecimal and "#10" in decimal.
        const QString number = FSettings.Hexadecimal ? QString::asprintf("0x%.2x ", songNo).toLower()
                                                     : QStringLiteral("#") + QString::number(songNo);
        FWindow.ModifyTrayIcon(FState.Texts.InfoFile + QStringLiteral(": ") + number);
        // The fade mark of an earlier entry must not reach a song that has none.
        FState.SongFadeOut = foNoCare;
        FState.SongFadeLength = 0;
        FState.SongTitle.clear();
        FState.SongLine.clear();
        return;
    }

    const TTrackList& entry = FState.TrackList.at(index);
    FState.SongFadeOut = entry.FadeOut;
    FState.SongFadeLength = entry.FOLength;
    FState.SongTitle = entry.Text;
    // Decimal display uses the entry's own number text, Song_St, while hexadecimal is formatted
    // from Song_No.
    QString text = FSettings.Hexadecimal
                       ? QString::asprintf("0x%.2x ", entry.Song_No).toLower() + FState.SongTitle
                       : QStringLiteral("#") + entry.Song_St + QStringLiteral(" ") + FState.SongTitle;
    FWindow.ModifyTrayIcon(text);
    // The play time takes effect only in list mode. Elsewhere SongPlayTime stays 0, which leaves
    // the song to the default time and to SongEnded. The tray tip was set above, so it does not
    // carry the time.
    if (FState.ListMode && entry.PlayTime != 0) {
        text += (entry.FadeOut == foYes ? QStringLiteral(" <..") : QStringLiteral(" <")) +
                FormatPlayTime(entry.PlayTime) + QStringLiteral(">");
        FState.SongPlayTime = entry.PlayTime;
    }
    FState.SongLine = text;
}

// The label shows the gain last read by the play timer, or the list's fixed volume when
// normalisation is off.
void TPlayer::SetNormalize(bool on)
{
    FState.NormalizeActive = on;
    FEngine.SetNormalize(on);
    FTrackList.SetGainLabel(on ? NormalizeGainLabel(FState.NormGain)
                               : FixedVolumeLabel(FState.ListFixedVolume));
}

void TPlayer::SetListMode(bool on)
{
    // Only the flag changes; SongLine and SongPlayTime follow at the next ShowSongName.
    FState.ListMode = on;
}

void TPlayer::SetHexNumber(bool on)
{
    FSettings.Hexadecimal = on;
    // The number format is part of the finished song line and tray tip, so both are built again.
    ShowSongName(FState.CurSong);
    FTrackList.RepaintList();
    FWindow.ProcessMessages();
}
