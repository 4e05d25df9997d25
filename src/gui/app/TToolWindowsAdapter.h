// TToolWindowsAdapter: the side of the Track List, the Mixer, the ROM Browser, ROM Information and
// the Options dialog: what game loading, the mixer files, the browser and confirming the options
// ask of the windows.
#pragma once

#include "ITrackListTheme.h"
#include "TForms.h"
#include "TGameWindows.h"
#include "TMixerMessages.h"
#include "TOptionsWindows.h"
#include "TRomBrowserHost.h"

class TOstrelApp;
class TPlayerCore;
class TMainWindowAdapter;
class TDisplayTimer;
class TFileKeeper;

class TToolWindowsAdapter : public TGameWindows,
                            public TMixerMessages,
                            public TRomBrowserHost,
                            public TOptionsWindows,
                            public ITrackListTheme
{
public:
    // core is only used once the windows run: it may be built after this object.
    TToolWindowsAdapter(TOstrelApp& app, const TForms& forms, TPlayerCore& core, TMainWindowAdapter& main,
                        TDisplayTimer& timer, TFileKeeper& files);

    // What game loading asks of the windows.
    std::optional<int> ShowRomBrowser() override;
    void SetLoadEnabled(bool enabled) override;
    void DisableMixer() override;
    void ResetMixer(const TMixerGame& game) override;
    void ClearWarning() override;
    // Reads the game's track list file into the player's track list and shows the reader's
    // messages, in order, over the main window. True when a list was read.
    bool LoadTrackList(const QString& romName) override;
    void SelectTrackListRow(int index) override;
    void StopTimer1() override;
    void RaiseWindows() override;

    void ShowMixerFileError(const QString& text) override;

    // What the ROM Browser asks for.
    void ShowRomInfo(int game) override;
    // Shown modally from the ROM Browser and the main window's context menu; true when OK closed it.
    bool ShowOptions() override;

    // What confirming the Options dialog asks of the other windows.
    void SetNormalize(bool on) override;
    void SetHexNumber(bool on) override;
    void StopScrolling() override;
    bool TrayIconShown() const override;
    void DeleteTrayIcon() override;
    void SetTimerInterval(int ms) override;
    void ShowRestartNotice(const QString& text) override;
    void SaveConfirmedSettings() override;

    void ApplyTrackListTheme(const TThemeValues& values) override;

private:
    TOstrelApp& FApp;
    TForms FForms;
    TPlayerCore& FCore;
    TMainWindowAdapter& FMain;
    TDisplayTimer& FTimer;
    TFileKeeper& FFiles;
};
