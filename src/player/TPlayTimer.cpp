// TPlayTimer: the play timer's tick and the fade-out curve.
#include "TPlayTimer.h"

#include "PlayerTexts.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// PauseBlink runs from 0 to 107 while a song is paused, then starts over.
constexpr int PauseBlinkPeriod = 108;
constexpr int GainReadTicks = 10;
// This is 59:59.999, the last time that two-digit minutes below one hour can show.
constexpr qint64 LongestElapsed = 3599999;
// After the play time the volume stays down this long, then the default time stops counting.
constexpr qint64 AfterEndMs = 3000;
// The fade reaches silence this long before the end time, not at it.
constexpr qint64 SilentBeforeEndMs = 1500;
} // namespace

// The player is a separate argument because the context does not carry it; Advance drives the
// transport through it.
TPlayTimer::TPlayTimer(const TPlayerContext& context, TPlayer& player)
    : FState(context.State), FSettings(context.Settings), FEngine(context.Engine), FClock(context.Clock),
      FPlayer(player), FDisplay(context.Display), FTrackList(context.TrackList)
{
}

void TPlayTimer::Timer1Timer()
{
    if (FState.IsPlaying && FState.IsPaused) {
        if (++FState.PauseBlink >= PauseBlinkPeriod)
            FState.PauseBlink = 0;
    } else {
        FState.PauseBlink = 0;
    }

    // The old values are kept so that the time texts change once a second and the fade volume once
    // a tenth, however often the timer ticks.
    if (FState.IsPlaying && !FState.IsPaused) {
        const qint64 oldSeconds = FState.ElapsedMs / 1000;
        const qint64 oldTenths = FState.ElapsedMs / 100;

        // Unsigned subtraction: a clock that wrapped gives a huge difference, never an overflow.
        const auto diff =
            static_cast<qint64>(static_cast<quint64>(FClock.Now()) - static_cast<quint64>(FState.StartTick));
        // A wrapped clock, a clock that stepped back or an hour of play: 1 ms rather than nonsense.
        if (diff < 0 || diff > std::numeric_limits<qint32>::max() || diff > LongestElapsed)
            FState.ElapsedMs = 1;
        else
            FState.ElapsedMs = diff;

        // Advance comes before the texts and the fade. It may start another song, which sets
        // ElapsedMs to 0 and the texts to 00:00, and the comparisons below must see that new time.
        Advance();

        if (FState.ElapsedMs / 1000 != oldSeconds) {
            // 125300 ms gives 2 minutes, and (125300 - 120000) / 1000 leaves 5 seconds: "02" and
            // "05".
            const qint64 minutes = FState.ElapsedMs / 60000;
            FState.TimeMinText = QString::asprintf("%.2d", static_cast<int>(minutes));
            FState.TimeSecText =
                QString::asprintf("%.2d", static_cast<int>((FState.ElapsedMs - minutes * 60000) / 1000));
        }
        if (FState.ElapsedMs / 100 != oldTenths)
            Fade();
    }

    FDisplay.StepMeter();
    FDisplay.DrawDisplay(true);

    // This count runs on while the player is paused or stopped, and the label is touched only when
    // the gain has changed.
    if (++FState.GainTicks >= GainReadTicks) {
        if (FState.NormalizeActive) {
            const int gain = FEngine.NormalizeGain();
            if (gain != FState.NormGain) {
                FState.NormGain = gain;
                FTrackList.SetGainLabel(TimerGainLabel(gain));
            }
        }
        FState.GainTicks = 0;
    }
}

// With automatic advance, a song is over at its own play time or at the default one. The default
// counts only when it is longer than the song's own time: with a default of 180000 it is due from
// 180000 to 182999. If btnNextClick finds no further song it returns with the song still running,
// and past that window the default no longer asks.
void TPlayTimer::Advance()
{
    const qint64 elapsed = FState.ElapsedMs;
    const qint64 songTime = FState.SongPlayTime;
    const bool playTimeReached = songTime != 0 && elapsed >= songTime;
    if (FSettings.AutoMoveOn) {
        const qint64 defaultTime = FSettings.DefaultPlayTime;
        const bool defaultDue = FSettings.UseDefaultTime && defaultTime <= elapsed &&
                                elapsed < defaultTime + AfterEndMs && songTime < defaultTime;
        if (!defaultDue && !playTimeReached)
            return;
        if (FSettings.RepeatOne)
            FPlayer.btnPlayClick();
        else if (FState.ListMode)
            FPlayer.NextInList();
        else
            FPlayer.btnNextClick(false);
    } else if (FState.ListMode && playTimeReached) {
        // Without automatic advance an entry's own play time still ends playback, but only in list
        // mode.
        FPlayer.StopPlayback();
    }
}

// The entry's own mark decides first, and only in list mode; the default fade is for songs without
// a play time. The remaining cases send 100, which also brings back the volume after a faded song.
void TPlayTimer::Fade()
{
    const int elapsed = static_cast<int>(FState.ElapsedMs);
    if (FState.SongFadeOut == foYes && FState.SongPlayTime != 0 && FState.ListMode) {
        const int length = FState.SongFadeLength != 0 ? FState.SongFadeLength : FSettings.FadeOutLength;
        FadeStep(elapsed, FState.SongPlayTime, length);
    } else if (FState.SongFadeOut == foNo && FState.ListMode) {
        FEngine.SetFadeVolume(100);
    } else if (FSettings.DefaultFadeOut && FSettings.AutoMoveOn && FSettings.UseDefaultTime &&
               FState.SongPlayTime == 0) {
        FadeStep(elapsed, FSettings.DefaultPlayTime, FSettings.FadeOutLength);
    } else {
        FEngine.SetFadeVolume(100);
    }
}

// With end 180000 and length 10000, the volume is 100 at 170000, 26 at 174250 and 0 from 178500 to
// 183000. After that it is 100 again. A length of 1500 or less never reaches the division: the
// volume drops straight to 0.
int TPlayTimer::FadeVolume(int e, int end, int length)
{
    const std::int64_t elapsed = e;
    const std::int64_t endTime = end;
    if (elapsed > endTime + AfterEndMs)
        return 100;
    if (elapsed < endTime - length)
        return elapsed > AfterEndMs ? 100 : -1; // a song just (re)started keeps the volume it has
    const std::int64_t rest = endTime - elapsed;
    if (rest <= SilentBeforeEndMs)
        return 0;
    // rest lies in (1500, length] here, so the divisor is positive.
    const std::int64_t x = ((rest - SilentBeforeEndMs) * 100) / (length - SilentBeforeEndMs);
    // The curve is logarithmic: x = 100 gives log10(1) = 0 and volume 100, x = 0 gives log10(10) =
    // 1 and volume 0, and the halfway point x = 50 gives only 26.
    return 100 -
           static_cast<int>(std::trunc(100.0 * std::log10(10.0 - 9.0 * static_cast<double>(x) / 100.0)));
}

void TPlayTimer::FadeStep(int e, int end, int length)
{
    const int volume = FadeVolume(e, end, length);
    if (volume >= 0)
        FEngine.SetFadeVolume(volume);
}
