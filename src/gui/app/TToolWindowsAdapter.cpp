// TToolWindowsAdapter: the tool windows and dialogs, for the logic.
#include "TToolWindowsAdapter.h"

#include "MixerTexts.h"
#include "OptionsTexts.h"
#include "TDisplayTimer.h"
#include "TFileKeeper.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TMainWindowAdapter.h"
#include "TOstrelApp.h"
#include "TPlayerCore.h"
#include "TrackListLoader.h"
#include "TrackListMessages.h"

#include <QMessageBox>

TToolWindowsAdapter::TToolWindowsAdapter(TOstrelApp& app, const TForms& forms, TPlayerCore& core,
                                         TMainWindowAdapter& main, TDisplayTimer& timer, TFileKeeper& files)
    : FApp(app), FForms(forms), FCore(core), FMain(main), FTimer(timer), FFiles(files)
{
}

std::optional<int> TToolWindowsAdapter::ShowRomBrowser()
{
    if (!FForms.RomBrowser.ShowModal())
        return std::nullopt;
    return FForms.RomBrowser.ChosenGame();
}

void TToolWindowsAdapter::SetLoadEnabled(bool enabled)
{
    FForms.Main.SetLoadEnabled(enabled);
}

void TToolWindowsAdapter::DisableMixer()
{
    FForms.Mixer.DisableMixer();
}

void TToolWindowsAdapter::ResetMixer(const TMixerGame& game)
{
    FForms.Mixer.ResetMixer(game);
}

void TToolWindowsAdapter::ClearWarning()
{
    FForms.TrackList.ShowWarning(QString());
}

bool TToolWindowsAdapter::LoadTrackList(const QString& romName)
{
    TPlayerState& p = FApp.Player;
    const TTrackListResult result =
        LoadTrackListFile(FApp.AppDir + FApp.ListDir, romName,
                          {p.TrackList, p.DefaultSong, p.SongMax, p.ListFixedVolume}, SystemCodePage());
    // The rows follow the entries before any box lets the window paint.
    FForms.TrackList.ResetRows();
    for (const QString& message : result.Messages)
        QMessageBox::critical(&FForms.Main, TrackListErrorCaption, message);
    return result.Loaded;
}

void TToolWindowsAdapter::SelectTrackListRow(int index)
{
    FForms.TrackList.SelectRow(index);
}

void TToolWindowsAdapter::StopTimer1()
{
    FTimer.Stop();
}

void TToolWindowsAdapter::RaiseWindows()
{
    // raise() changes the stacking order only; the windows keep the focus where it is.
    FForms.Main.raise();
    FForms.TrackList.raise();
    FForms.Mixer.raise();
}

void TToolWindowsAdapter::ShowMixerFileError(const QString& text)
{
    QMessageBox::warning(&FForms.Main, MixerTexts::ErrorCaption, text);
}

void TToolWindowsAdapter::ShowRomInfo(int game)
{
    FForms.RomInfo.ShowRomInfo(game);
}

bool TToolWindowsAdapter::ShowOptions()
{
    return FForms.Options.ShowModal();
}

void TToolWindowsAdapter::SetNormalize(bool on)
{
    FCore.Player.SetNormalize(on);
}

void TToolWindowsAdapter::SetHexNumber(bool on)
{
    FCore.Player.SetHexNumber(on);
}

void TToolWindowsAdapter::StopScrolling()
{
    FForms.Main.StopScrolling();
}

bool TToolWindowsAdapter::TrayIconShown() const
{
    return FMain.TrayIconShown();
}

void TToolWindowsAdapter::DeleteTrayIcon()
{
    FMain.DeleteTrayIcon();
}

void TToolWindowsAdapter::SetTimerInterval(int ms)
{
    FTimer.SetInterval(ms);
}

void TToolWindowsAdapter::ShowRestartNotice(const QString& text)
{
    QMessageBox::information(&FForms.Options, OptionsTexts::RestartCaption, text);
}

void TToolWindowsAdapter::SaveConfirmedSettings()
{
    FFiles.SaveConfirmedSettings();
}

void TToolWindowsAdapter::ApplyTrackListTheme(const TThemeValues& values)
{
    FForms.TrackList.ApplyTheme(values);
}
