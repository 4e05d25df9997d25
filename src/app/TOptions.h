// TOptions: the Options dialog's logic: loading its controls from the settings, each page's
// defaults, the naming scheme test, and applying everything on OK with the restart notice.
#pragma once

#include "TOptionsValues.h"

#include <QString>

class TEngine;
class TOptionsWindows;
struct TPlayerState;
struct TSettings;

// Everything runs on the GUI thread.
class TOptions
{
public:
    // The fade-out lengths the seconds picker offers; the settings file keeps every one of them.
    static constexpr int MinFadeOutSeconds = 0;
    static constexpr int MaxFadeOutSeconds = 59;

    TOptions(TSettings& settings, const TPlayerState& player, TEngine& engine, TOptionsWindows& windows);

    // Every showing: the controls' values from the settings. The sample rate and the
    // multiple-instance flag shown are kept for the restart notice.
    TOptionsValues Load();
    // OK: the values go into the settings in their fixed order, with the engine options, the
    // display settings and the restart notice.
    void Apply(const TOptionsValues& values);
    // Any closing keeps the page that was shown.
    void FormClose(int page);

    // The controls' values for these settings.
    static TOptionsValues ValuesOf(const TSettings& settings);
    // Defaults of one page: only that page's values change. The sample rate and the language stay.
    static void DefaultDirectories(TOptionsValues& values);
    static void DefaultMisc(TOptionsValues& values);

    // The restart notice for the settings as they stand; empty when nothing waits for a restart.
    QString RestartNotice() const;

    // The naming scheme field: its text when it got the focus comes back when the text it is left
    // with names no placeholder.
    void EnterScheme(const QString& text) { FSchemeOnEnter = text; }
    const QString& SchemeOnEnter() const { return FSchemeOnEnter; }
    // One placeholder anywhere is enough.
    static bool IsValidScheme(const QString& text);
    // A folder name the settings file can give back unchanged: no line break, and for a ROM folder
    // no ";" (the separator of the folder list).
    static bool IsStorableFolder(const QString& folder, bool romFolder);

    const TSettings& Settings() const { return FSettings; }
    int ShownSampleRate() const { return FShownSampleRate; }
    bool ShownMultiInstance() const { return FShownMultiInstance; }

private:
    TSettings& FSettings;
    const TPlayerState& FPlayer;
    TEngine& FEngine;
    TOptionsWindows& FWindows;
    int FShownSampleRate = 0;
    bool FShownMultiInstance = false;
    int FShownPlayTime = 0; // ms; kept when the picker could not show it and was not changed
    QString FSchemeOnEnter;
};
