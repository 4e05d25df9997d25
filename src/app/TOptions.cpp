// TOptions: loading, defaults and applying of the Options dialog.
#include "TOptions.h"

#include "OptionsTexts.h"
#include "PlayerState.h"
#include "Settings.h"
#include "TEngine.h"
#include "TOptionsWindows.h"

#include <QStringList>

#include <algorithm>

namespace {

// Moves the options between the settings and a plain set of values for the dialog. Load hands out
// the values and remembers three of the stored settings; Apply writes edited values back, passes
// changes on to the engine and the windows, and asks for a save at the end. Apply and
// RestartNotice compare against what Load remembered, so Load has to run each time the dialog is
// opened. The two Default methods change only the values passed in, so nothing takes effect before
// Apply.
constexpr int MinuteMs = 60000;
constexpr int SecondMs = 1000;
// The minutes-and-seconds picker ends at 59:59.
constexpr int LongestShownPlayTime = 59 * MinuteMs + 59 * SecondMs;

} // namespace

TOptions::TOptions(TSettings& settings, const TPlayerState& player, TEngine& engine, TOptionsWindows& windows)
    : FSettings(settings), FPlayer(player), FEngine(engine), FWindows(windows)
{
}

// Serves both the current settings and, given a fresh TSettings, the defaults, so both go through
// the same limits.
TOptionsValues TOptions::ValuesOf(const TSettings& s)
{
    TOptionsValues v;
    v.RomPaths = s.RomPaths;
    v.WavPath = s.WavPath;
    v.WavFileNameFormat = s.WavFileNameFormat;
    v.UserWavFileName = s.UserWavFileName;
    v.SampleRate = s.SampleRate;
    v.StereoMix = s.StereoMix;
    v.Normalize = s.Normalize;
    v.UseFixedVolume = s.UseFixedVolume;
    v.ResetNormalize = s.ResetNormalize;
    v.Peaks = s.Peaks;
    v.Hexadecimal = s.Hexadecimal;
    // A play time beyond the picker's reach (only a hand-edited file has one) shows as its
    // longest time; a negative one as none.
    const int playTime = std::clamp(s.DefaultPlayTime, 0, LongestShownPlayTime);
    // 125000 ms gives 2 minutes, and the remaining 5000 ms give 5 seconds.
    v.DefaultMinutes = playTime / MinuteMs;
    v.DefaultSeconds = playTime % MinuteMs / SecondMs;
    v.UseDefaultTime = s.UseDefaultTime;
    v.DefaultFadeOut = s.DefaultFadeOut;
    // The division drops part seconds before the limits apply: 7900 ms counts as 7.
    v.FadeOutSeconds = std::clamp(s.FadeOutLength / SecondMs, MinFadeOutSeconds, MaxFadeOutSeconds);
    v.KeepScroll = s.KeepScroll;
    v.MinimizeToSysTray = s.MinimizeToSysTray;
    v.LanguageSetting = s.LanguageSetting;
    v.AttachWindow = s.AttachWindow;
    v.RefreshRate = s.RefreshRate;
    v.ScrollSpeed = s.ScrollSpeed;
    v.AllowMultiInstance = s.AllowMultiInstance;
    return v;
}

TOptionsValues TOptions::Load()
{
    // Taken from the settings, not from the values shown, so that a play time too long for the
    // picker is remembered in full.
    FShownSampleRate = FSettings.SampleRate;
    FShownMultiInstance = FSettings.AllowMultiInstance;
    FShownPlayTime = FSettings.DefaultPlayTime;
    return ValuesOf(FSettings);
}

void TOptions::DefaultDirectories(TOptionsValues& values)
{
    const TOptionsValues d = ValuesOf(TSettings());
    values.RomPaths = d.RomPaths;
    values.WavPath = d.WavPath;
    values.WavFileNameFormat = d.WavFileNameFormat;
    values.UserWavFileName = d.UserWavFileName;
}

// Starts from a full set of defaults and puts back the fields that must survive: the four
// directory and file name values, the sample rate and the language. A field added to
// TOptionsValues is therefore reset here unless it is put back too.
void TOptions::DefaultMisc(TOptionsValues& values)
{
    const int sampleRate = values.SampleRate;
    const int language = values.LanguageSetting;
    TOptionsValues misc = ValuesOf(TSettings());
    misc.RomPaths = values.RomPaths;
    misc.WavPath = values.WavPath;
    misc.WavFileNameFormat = values.WavFileNameFormat;
    misc.UserWavFileName = values.UserWavFileName;
    misc.SampleRate = sampleRate;
    misc.LanguageSetting = language;
    values = misc;
}

// Several steps compare the new value with the stored one, so each of those comparisons has to
// come before its setting is overwritten.
void TOptions::Apply(const TOptionsValues& v)
{
    TSettings& s = FSettings;
    // 1, 2
    s.RomPaths = v.RomPaths;
    s.WavPath = v.WavPath;
    s.WavFileNameFormat = v.WavFileNameFormat;
    s.UserWavFileName = v.UserWavFileName;
    // 3: the engine reads the rate only when it starts.
    s.SampleRate = v.SampleRate;
    // 4
    s.StereoMix = v.StereoMix;
    FEngine.SetStereoMix(s.StereoMix);
    // 5
    if (v.Normalize != s.Normalize) {
        s.Normalize = v.Normalize;
        FWindows.SetNormalize(v.Normalize);
    }
    // 6: a game whose track list fixes the volume plays at that volume, without normalisation.
    if (v.UseFixedVolume != s.UseFixedVolume) {
        // Normalisation is switched off only when the option has just been turned on and the list
        // has a fixed volume; -1 means it has none.
        s.UseFixedVolume = v.UseFixedVolume;
        if (s.UseFixedVolume && FPlayer.ListFixedVolume != -1)
            FWindows.SetNormalize(false);
    }
    // 7
    s.ResetNormalize = v.ResetNormalize;
    FEngine.SetKeepNormalize(!s.ResetNormalize);
    // 8, 9
    s.Peaks = v.Peaks;
    if (v.Hexadecimal != s.Hexadecimal)
        FWindows.SetHexNumber(v.Hexadecimal);
    // 10: an unchanged picker keeps a play time it could not show.
    s.UseDefaultTime = v.UseDefaultTime;
    // A stored 4000000 ms (66:40) shows as 59:59. If the picker still says 59:59, which is 3599000
    // ms, the 4000000 stays; any other choice replaces it. A negative time is not kept: it shows
    // as 0:00 and is stored as 0.
    const int picked = v.DefaultMinutes * MinuteMs + v.DefaultSeconds * SecondMs;
    s.DefaultPlayTime =
        (FShownPlayTime > LongestShownPlayTime && picked == LongestShownPlayTime) ? FShownPlayTime : picked;
    // 11
    s.DefaultFadeOut = v.DefaultFadeOut;
    s.FadeOutLength = std::clamp(v.FadeOutSeconds, MinFadeOutSeconds, MaxFadeOutSeconds) * SecondMs;
    // 12: rows that were scrolling for good stop at their start at once.
    if (s.KeepScroll && !v.KeepScroll)
        FWindows.StopScrolling();
    // Stored after the check above, which needs the old value to notice that scrolling was turned
    // off.
    s.KeepScroll = v.KeepScroll;
    // 13 to 15
    s.MinimizeToSysTray = v.MinimizeToSysTray;
    s.LanguageSetting = v.LanguageSetting;
    s.AllowMultiInstance = v.AllowMultiInstance;
    // 16
    const QString notice = RestartNotice();
    // The notice is built from the settings, so the sample rate, language and multi-instance
    // values must be stored by now.
    if (!notice.isEmpty())
        FWindows.ShowRestartNotice(notice);
    // 17
    if (FWindows.TrayIconShown() && !s.MinimizeToSysTray)
        FWindows.DeleteTrayIcon();
    // 18 to 20
    s.AttachWindow = v.AttachWindow;
    s.SetRefreshRate(v.RefreshRate);
    // The interval is read from the settings only after the new refresh rate has been set there.
    FWindows.SetTimerInterval(s.TimerInterval);
    s.SetScrollSpeed(v.ScrollSpeed);
    // Comes last so that the save finds every value from above in the settings.
    FWindows.SaveConfirmedSettings();
}

// Returns an empty string when nothing needs a restart; otherwise the intro, a blank line and one
// line per changed setting.
QString TOptions::RestartNotice() const
{
    QStringList lines;
    if (FSettings.SampleRate != FShownSampleRate)
        lines << OptionsTexts::SampleRateLine;
    // Against the language of this run: switching back to it leaves nothing to wait for.
    if (FSettings.LanguageSetting != FSettings.Language)
        lines << OptionsTexts::LanguageLine;
    if (FSettings.AllowMultiInstance != FShownMultiInstance)
        lines << OptionsTexts::MultiInstanceLine;
    if (lines.isEmpty())
        return {};
    return OptionsTexts::RestartIntro + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

void TOptions::FormClose(int page)
{
    FSettings.OptionTab = page;
}

// One placeholder anywhere is enough, and case counts: "x%TNUM" passes, "%tnum" does not.
bool TOptions::IsValidScheme(const QString& text)
{
    static const char* const Placeholders[] = {"%ZIP", "%GDSC", "%TNUM", "%SDSC", "%ORDR"};
    return std::any_of(std::begin(Placeholders), std::end(Placeholders),
                       [&](const char* p) { return text.contains(QLatin1String(p)); });
}

// The settings file is read line by line, so a line break inside a folder name would split its
// entry. A semicolon is refused for ROM folders only.
bool TOptions::IsStorableFolder(const QString& folder, bool romFolder)
{
    if (folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r')))
        return false;
    return !(romFolder && folder.contains(QLatin1Char(';')));
}
