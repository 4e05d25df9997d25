// TWindowHost: the program's start, run and end as the windows see it.
#include "TWindowHost.h"

#include "EngineEventTexts.h"
#include "ImportSetup.h"
#include "MixerTexts.h"
#include "OptionsTexts.h"
#include "RomStatusFile.h"
#include "SettingsFile.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TImportProgress.h"
#include "TOstrelApp.h"
#include "TPaintBox.h"
#include "TSingleInstance.h"
#include "TrackListLoader.h"
#include "TrackListMessages.h"
#include "TrayTip.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cmath>

namespace {

int To96(int pixels, const QWidget& w)
{
    const double dpi = w.logicalDpiX() > 0 ? w.logicalDpiX() : 96;
    return static_cast<int>(std::lround(pixels * 96.0 / dpi));
}

// Into the topmost band or out of it. A window already on screen changes its band where it is:
// setting a widget's flags would hide it and show it again, moved and activated.
void SetTopmost(QWidget& window, bool on)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window.windowFlags())
        return;
    if (QWindow* handle = window.windowHandle()) {
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

bool OnDesktop(const QPoint& point)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->virtualGeometry().contains(point))
            return true;
    return false;
}

} // namespace

TWindowHost::TWindowHost(TOstrelApp& app, const TForms& forms)
    : FApp(app), FForms(forms), FCore(app, *this, forms.TrackList, forms.Main),
      FLoader({app.Player, app.Settings, app.Engine, app.Meter, app.Meter, app.Catalog.RomList,
               app.MixerFiles, app.Mixer, FCore.Player, FCore.Events, *this, forms.TrackList, *this}),
      FCommands(FCore.Player, *this, forms.TrackList, FLoader, *this),
      FKeys(app.Player, app.Clock, FCommands, *this, forms.TrackList),
      FTrackListControl(app.Player, app.Engine, FCore.Player, *this, forms.TrackList, app.Catalog.RomList),
      FOptions(app.Settings, app.Player, app.Engine, *this), FMinimize(app.Settings, *this),
      FSnapper(
          {&forms.Main,
           &forms.TrackList,
           &forms.Mixer,
           {&forms.Main, &forms.TrackList, &forms.RomBrowser, &forms.Options, &forms.RomInfo, &forms.Mixer},
           [&app] { return app.Settings.AttachWindow; },
           [this] { return FCreatingForms; }})
{
    // The player's event handling is attached (by the core) before the engine starts.
    FApp.SetMixerMessages(*this);

    // TForm1: defaults, settings, engine, catalogue; then the window takes what it shows.
    TForm1& main = FForms.Main;
    main.setWindowTitle(InstanceName);
    FApp.FormCreate(GeometryOf(main), QLocale::system().territory() == QLocale::Japan);
    main.SetAppDir(FApp.AppDir);
    main.AttachEvents(*this, *this, *this);
    main.AttachOutputVolume(FOutputVolume);
    // The Track List's icon is also the tray icon.
    FForms.TrackList.setWindowIcon(QIcon(QStringLiteral(":/controls/tracklist_icon.png")));
    // Always on top is a window flag: set while the window is still hidden, it needs no second showing.
    main.setWindowFlag(Qt::WindowStaysOnTopHint, FApp.Settings.AlwaysOnTop);
    // The display keeps its frame rate best with a precise timer; 17 ms until a rate is read.
    FTimer1.setTimerType(Qt::PreciseTimer);
    FTimer1.setInterval(FApp.Settings.TimerInterval);
    connect(&FTimer1, &QTimer::timeout, this, &TWindowHost::Timer1Timer);
    FCatalogueRetry.setInterval(250);
    connect(&FCatalogueRetry, &QTimer::timeout, this, &TWindowHost::ReloadWaitingCatalogue);
    FMinimizeQuiet.setSingleShot(true);
    FMinimizeQuiet.setInterval(MinimizeQuietMs);
    connect(&FMinimizeQuiet, &QTimer::timeout, this, [this] { FMinimize.QuietPeriodEnded(); });
    qApp->installEventFilter(this);

    // TForm2: its place, size and font from the settings; then the engine's normalisation, which
    // fills its gain label.
    FForms.TrackList.FormCreate(FApp.Player, FApp.Settings, *this);
    FCore.Player.SetNormalize(FApp.Settings.Normalize);
    main.SetRepeatDown(FApp.Settings.RepeatOne);

    // TForm3: filter lists, the stored layout and the ROM states (status file or quick scan).
    FForms.RomBrowser.AttachHost(*this);
    FForms.RomBrowser.FormCreate(FApp.AppDir, FApp.AppDir + FApp.ListDir);

    // TForm4: its place, its page and its fonts for the language in effect.
    FForms.Options.FormCreate(FOptions, FApp.AppDir);

    // TForm5: its fonts for the language in effect and its place over the ROM Browser.
    FForms.RomInfo.FormCreate(FApp.AppDir + FApp.ListDir);

    // TForm6: the Mixer works on the program's mixer rows and keeps its place in the settings.
    FForms.Mixer.AttachMixer(FApp.MixerControl, FApp.Settings);

    // The three player windows snap to each other; the main window carries the tool windows along.
    main.Panel()->SetMoveHandler(&FSnapper.MainHandler());
    FForms.TrackList.Mover().SetHandler(&FSnapper.TrackListHandler());
    FForms.Mixer.Mover().SetHandler(&FSnapper.MixerHandler());

    FCreatingForms = false;
    // Every file has been read: from here on the settings, the ROM status and the mixer file follow
    // the changes while the program runs.
    FApp.StartKeepingFiles();
    FKeepFilesTimer.setInterval(TOstrelApp::KeepFilesInterval);
    connect(&FKeepFilesTimer, &QTimer::timeout, this, &TWindowHost::KeepFiles);
}

TWindowHost::~TWindowHost()
{
    FForms.Main.DetachOutputVolume();
    // The windows go in the reverse order of their creation; the ROM Browser's end writes the
    // ROM status file while the catalogue still exists.
    QString error;
    if (!FForms.RomBrowser.FormDestroy(&error))
        QMessageBox::warning(nullptr, ApplicationTitle,
                             RomStatusNotKeptText(FApp.AppDir + RomStatusFileName, error));
}

TMainGeometry TWindowHost::GeometryOf(const QWidget& window)
{
    TMainGeometry g;
    g.Left = window.x();
    g.Top = window.y();
    g.Width96 = To96(window.width(), window);
    g.Height96 = To96(window.height(), window);
    // Before the first showing the window manager has not framed the window yet: count the
    // title bar the style reports, so that the default Track List position sits below it.
    const QRect frame = window.frameGeometry();
    g.FrameWidth = frame.width();
    g.FrameHeight = frame.height();
    if (frame == window.geometry())
        g.FrameHeight += window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return g;
}

void TWindowHost::FormShow()
{
    TSettings& s = FApp.Settings;
    FForms.Main.ReadSystemVolume();
    FCore.Player.SetHexNumber(s.Hexadecimal);
    // The theme is in place before the first paint; its messages wait for the window to be seen.
    FThemeMessages = FForms.Main.LoadTheme(s.ThemeName);
    FForms.Main.DrawDisplay(false);
    // The settings keep the frame's corner, where the user saw the window.
    const QPoint stored(s.MainLeft, s.MainTop);
    if (OnDesktop(stored))
        PlaceFrameAt(FForms.Main, stored);
    // The rest waits until the main window is on screen, so that no box and no tool window
    // appears without it.
    QMetaObject::invokeMethod(this, &TWindowHost::FormShown, Qt::QueuedConnection);
}

void TWindowHost::FormShown()
{
    TSettings& s = FApp.Settings;
    TForm1* main = &FForms.Main;
    for (const TThemeMessage& message : std::exchange(FThemeMessages, {}))
        main->ShowThemeError(message.Text, message.Caption);
    if (s.Language == 1 && !FApp.GameNamesLoaded)
        QMessageBox::warning(main, QStringLiteral("OstrelM1 Warning"), FApp.OldGameNamesText());
    if (!FApp.GameNamesError.isEmpty())
        QMessageBox::warning(main, QStringLiteral("OstrelM1 Warning"), FApp.GameNamesError);
    if (!FApp.SettingsLoad.Error.isEmpty())
        QMessageBox::warning(main, ApplicationTitle, FApp.SettingsLoad.Error);
    if (!FApp.SettingsLoad.Warnings.isEmpty())
        QMessageBox::warning(main, ApplicationTitle,
                             SettingsWarningText(FApp.SettingsPath(), FApp.SettingsLoad.Warnings));
    // A close during one of the boxes above has already ended the program's service.
    if (!main->isVisible())
        return;

    if (s.ShowTrackList)
        FForms.TrackList.show();
    if (s.ShowMixer)
        FForms.Mixer.show();
    // From here on the tool windows follow the main window's minimise and restore.
    FMinimize.Start();
    FTimer1.start();
    FKeepFilesTimer.start();
    FApp.StartIdleThread();
    ApplyAlwaysOnTop(s.AlwaysOnTop);
}

void TWindowHost::FormClose()
{
    FClosing = true;
    FCatalogueRetry.stop();
    FMinimize.Stop();
    FMinimizeQuiet.stop();
    FTimer1.stop();
    FKeepFilesTimer.stop();
    FApp.StopService();
    FApp.SaveMixerFile();
    StoreWindowGeometry();
    QString error;
    if (!FApp.SaveSettings(&error))
        QMessageBox::critical(&FForms.Main, ApplicationTitle,
                              SettingsSaveErrorText(FApp.SettingsPath(), error));
    FApp.WaitForIdleThreadEnd();
    FApp.ShutdownEngine();
    QCoreApplication::quit();
}

bool TWindowHost::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    return FKeys.FormKeyDown(key, modifiers);
}

void TWindowHost::MainWindowStateChanged()
{
    FMinimize.MainStateChanged();
}

bool TWindowHost::MainMinimized() const
{
    return FForms.Main.isMinimized();
}

bool TWindowHost::MainVisible() const
{
    return FForms.Main.isVisible();
}

void TWindowHost::SetAppMinimized(bool minimized)
{
    FForms.Main.SetAppMinimized(minimized);
}

QWidget& TWindowHost::ToolWindow(TToolWindow window) const
{
    if (window == TToolWindow::TrackList)
        return FForms.TrackList;
    return FForms.Mixer;
}

bool TWindowHost::ToolWindowVisible(TToolWindow window) const
{
    return ToolWindow(window).isVisible();
}

void TWindowHost::SetToolWindowVisible(TToolWindow window, bool visible)
{
    // hide() and show(), not close(): the settings keep saying the window is shown.
    ToolWindow(window).setVisible(visible);
}

bool TWindowHost::TrayAvailable() const
{
    return TForm1::TrayAvailable();
}

void TWindowHost::AddTrayIcon()
{
    FTrayTip = TrayTipForNewIcon(FTrayTip);
    FForms.Main.MakeTrayIcon(ShownTrayTip(FTrayTip), FForms.TrackList.windowIcon());
}

void TWindowHost::RemoveTrayIcon()
{
    FForms.Main.DeleteTrayIcon();
}

void TWindowHost::HideMainWindow()
{
    FForms.Main.hide();
}

void TWindowHost::ShowMainWindow()
{
    TForm1& main = FForms.Main;
    main.showNormal();
    main.raise();
    main.activateWindow();
}

void TWindowHost::FocusMainWindow()
{
    FForms.Main.activateWindow();
}

void TWindowHost::StartQuietPeriod()
{
    FMinimizeQuiet.start();
}

void TWindowHost::FormActivate()
{
    ApplyAlwaysOnTop(FApp.Settings.AlwaysOnTop);
}

void TWindowHost::ApplicationActivated()
{
    if (!FForms.Options.isVisible() && !FForms.RomBrowser.isVisible())
        ApplyAlwaysOnTop(FApp.Settings.AlwaysOnTop);
}

void TWindowHost::ApplyAlwaysOnTop(bool on)
{
    FForms.Main.SetAlwaysOnTopTick(on);
    QWidget* const windows[] = {&FForms.Main, &FForms.TrackList, &FForms.Mixer};
    for (QWidget* window : windows)
        SetTopmost(*window, on);
    for (QWidget* window : windows)
        if (window->isVisible())
            window->raise();
}

void TWindowHost::MainButtonClick(TMainButtonId button, bool down)
{
    FCommands.Execute(CommandOf(button), down);
}

void TWindowHost::ToggleMixer()
{
    if (FForms.Mixer.isVisible())
        FForms.Mixer.close();
    else
        FForms.Mixer.show();
}

void TWindowHost::popNormalizeClick()
{
    FCore.Player.SetNormalize(!FApp.Player.NormalizeActive);
    FApp.Settings.Normalize = FApp.Player.NormalizeActive;
}

void TWindowHost::popListModeClick()
{
    if (FApp.Player.HasList)
        ToggleListMode();
}

void TWindowHost::popAutoMoveClick()
{
    FApp.Settings.AutoMoveOn = !FApp.Settings.AutoMoveOn;
}

void TWindowHost::actHexNumberExecute()
{
    ToggleHexNumber();
}

void TWindowHost::actAlwaysTopExecute()
{
    FApp.Settings.AlwaysOnTop = !FApp.Settings.AlwaysOnTop;
    ApplyAlwaysOnTop(FApp.Settings.AlwaysOnTop);
}

void TWindowHost::Options1Click()
{
    ShowOptions();
}

void TWindowHost::TrackListFontChanged()
{
    FForms.TrackList.ApplyListFont();
}

void TWindowHost::popImportMusicClick()
{
    const QString folder = QFileDialog::getExistingDirectory(&FForms.Main, ImportCaption);
    if (!folder.isEmpty())
        ImportMusicFolder(folder);
}

TImportReport TWindowHost::ImportMusicFolder(const QString& folder)
{
    TMusicImporter importer(ImportPathsFor(FApp.AppDir, FApp.Settings, FApp.ListDir));
    FImporting = true;
    const TImportReport report = RunImportWithProgress(&FForms.Main, importer, folder);
    FImporting = false;
    if (!report.Games.empty()) {
        // The user is busy with the import: the song stops (Stop pauses the output and keeps the
        // place) before the engine reads its catalogue.
        FCore.Player.StopPlayback();
        ReloadCatalogue();
    }
    ShowImportReport(&FForms.Main, report);
    return report;
}

void TWindowHost::ReloadCatalogue()
{
    const QString keep = FForms.RomBrowser.SelectedRomName();
    FApp.ReloadCatalog();
    // The loaded game stays loaded unless its number now means another set.
    if (FApp.Player.CurGame >= 0 && FApp.Engine.CurGame() != FApp.Player.CurGame) {
        FCore.Player.StopPlayback();
        ForgetLoadedGame();
    }
    FForms.RomBrowser.CatalogueChanged(keep);
}

void TWindowHost::CatalogueFilesChanged()
{
    FCatalogueWaits = true;
    ReloadWaitingCatalogue();
}

void TWindowHost::ReloadWaitingCatalogue()
{
    if (!FCatalogueWaits || FClosing)
        return;
    // The report comes through the event loop, also inside a dialog, a load or a rescan, each of
    // which holds game numbers or catalogue records: the reload waits for them. The ROM Browser
    // alone only lists the catalogue, and shows the new games at once.
    const QWidget* modal = QApplication::activeModalWidget();
    const bool busy = FImporting || FApp.Player.Loading || FForms.RomBrowser.Auditing() ||
                      (modal && modal != &FForms.RomBrowser);
    if (busy) {
        if (!FCatalogueRetry.isActive())
            FCatalogueRetry.start();
        return;
    }
    FCatalogueWaits = false;
    FCatalogueRetry.stop();
    // Music that plays goes on: the games are new, the one playing keeps its number.
    ReloadCatalogue();
}

void TWindowHost::ForgetLoadedGame()
{
    TPlayerState& player = FApp.Player;
    player.CurGame = -1;
    player.CurSong = -1;
    player.CurListIndex = -1;
    player.GameReady = false;
    FCore.Player.SetListMode(false);
    player.HasList = false;
    player.TrackList.clear();
    player.Texts = TDisplayTexts();
    SetTransportEnabled(false);
    DisableMixer();
    static_cast<TTrackListPanel&>(FForms.TrackList).RepaintList();
}

void TWindowHost::TrayIconClick()
{
    if (FForms.RomBrowser.isVisible() || FForms.Options.isVisible())
        return;
    FMinimize.Restore();
}

TTrayMenuState TWindowHost::TrayMenuState()
{
    return ::TrayMenuState(FTransportEnabled, FForms.Options.isVisible(), FForms.RomBrowser.isVisible());
}

void TWindowHost::TrayMenuClick(TTrayItem item)
{
    // The import's dialog blocks the windows but not the tray's menu: nothing may load a game or
    // end the program under the import.
    if (!FImporting)
        FCommands.Execute(CommandOf(item));
}

void TWindowHost::ExitProgram()
{
    FForms.Main.DeleteTrayIcon();
    FForms.Main.raise();
    // The window's closing runs the program's end and asks the application to quit.
    FForms.Main.close();
}

void TWindowHost::StoreWindowGeometry()
{
    TSettings& s = FApp.Settings;
    s.MainLeft = FForms.Main.x();
    s.MainTop = FForms.Main.y();
    s.MixLeft = FForms.Mixer.x();
    s.MixTop = FForms.Mixer.y();
    FForms.RomBrowser.StoreSettings();
    FForms.TrackList.StoreSettings();
}

void TWindowHost::KeepFiles()
{
    StoreWindowGeometry();
    FApp.KeepFiles(FApp.Clock.Now());
}

void TWindowHost::Timer1Timer()
{
    FCore.PlayTimer.Timer1Timer();
    // Stopped, with the meter fallen and no row moving, a tick has nothing to show: the timer then
    // wakes the program once a second instead of sixty times, and the next key, click or engine
    // start brings the full rate back at once.
    const bool rest = !FApp.Player.IsPlaying && FForms.Main.DisplayPanel().AtRest();
    SetTimer1Rate(rest ? Timer1RestInterval : FApp.Settings.TimerInterval);
}

void TWindowHost::SetTimer1Rate(int interval)
{
    if (FTimer1.interval() != interval)
        FTimer1.setInterval(interval);
}

bool TWindowHost::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (FTimer1.isActive())
            SetTimer1Rate(FApp.Settings.TimerInterval);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TWindowHost::ModifyTrayIcon(const QString& tip)
{
    FTrayTip = tip;
    if (FForms.Main.TrayIconShown())
        FForms.Main.SetTrayTip(ShownTrayTip(tip));
}

void TWindowHost::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TWindowHost::SetTransportEnabled(bool enabled)
{
    FTransportEnabled = enabled;
    FForms.Main.SetTransportEnabled(enabled);
}

void TWindowHost::StartTimer1()
{
    FTimer1.setInterval(FApp.Settings.TimerInterval);
    FTimer1.start();
}

void TWindowHost::ShowCoreError(const QString& text)
{
    QMessageBox::critical(&FForms.Main, CoreErrorCaption, text);
}

void TWindowHost::CloseMainWindow()
{
    FForms.Main.close();
}

void TWindowHost::MinimizeApplication()
{
    // The window's state change hides the tool windows with it.
    FForms.Main.showMinimized();
}

void TWindowHost::ChangeVolume(int delta)
{
    FForms.Main.ChangeVolume(delta);
}

std::optional<int> TWindowHost::ShowRomBrowser()
{
    if (!FForms.RomBrowser.ShowModal())
        return std::nullopt;
    return FForms.RomBrowser.ChosenGame();
}

void TWindowHost::SetLoadEnabled(bool enabled)
{
    FForms.Main.SetLoadEnabled(enabled);
}

void TWindowHost::DisableMixer()
{
    FForms.Mixer.DisableMixer();
}

void TWindowHost::ResetMixer(const TMixerGame& game)
{
    FForms.Mixer.ResetMixer(game);
}

void TWindowHost::ClearWarning()
{
    FForms.TrackList.ShowWarning(QString());
}

void TWindowHost::SelectTrackListRow(int index)
{
    FForms.TrackList.SelectRow(index);
}

void TWindowHost::ShowWavLogging(bool on)
{
    FForms.Main.SetRecDown(on);
    FForms.Main.setWindowTitle(on ? InstanceName + QStringLiteral(" - [Wave Logging]") : InstanceName);
}

void TWindowHost::StopTimer1()
{
    FTimer1.stop();
}

void TWindowHost::RaiseWindows()
{
    // raise() changes the stacking order only; the windows keep the focus where it is.
    FForms.Main.raise();
    FForms.TrackList.raise();
    FForms.Mixer.raise();
}

void TWindowHost::ShowRomInfo(int game)
{
    FForms.RomInfo.ShowRomInfo(game);
}

bool TWindowHost::ShowOptions()
{
    return FForms.Options.ShowModal();
}

void TWindowHost::ShowOptionsNonModal()
{
    FForms.Options.ShowNonModal();
}

void TWindowHost::ComeForward()
{
    TForm1& main = FForms.Main;
    QWidget* window = nullptr;
    switch (ChooseWindowToRaise(main.windowTitle() == InstanceName, FForms.RomBrowser.isVisible(),
                                FForms.Options.isVisible(), FForms.RomInfo.isVisible())) {
    case TRaiseTarget::None:
        return;
    case TRaiseTarget::Main:
        window = &main;
        break;
    case TRaiseTarget::Browser:
        window = &FForms.RomBrowser;
        break;
    case TRaiseTarget::Options:
        window = &FForms.Options;
        break;
    case TRaiseTarget::Info:
        window = &FForms.RomInfo;
        break;
    }
    // Every window here is owned by the main window: it is the one restored, with its tool
    // windows, as from the tray icon (a window hidden for the tray counts as minimised).
    if (main.isMinimized() || !main.isVisible())
        FMinimize.Restore();
    window->raise();
    window->activateWindow();
}

void TWindowHost::SetNormalize(bool on)
{
    FCore.Player.SetNormalize(on);
}

void TWindowHost::SetHexNumber(bool on)
{
    FCore.Player.SetHexNumber(on);
}

void TWindowHost::StopScrolling()
{
    FForms.Main.StopScrolling();
}

bool TWindowHost::TrayIconShown() const
{
    return FForms.Main.TrayIconShown();
}

void TWindowHost::DeleteTrayIcon()
{
    TForm1& main = FForms.Main;
    main.DeleteTrayIcon();
    // The icon was the way back to a window hidden for the tray: the window takes its place in the
    // task bar again, still minimised.
    if (!main.isVisible())
        main.showMinimized();
}

void TWindowHost::SetTimerInterval(int ms)
{
    FTimer1.setInterval(ms);
}

void TWindowHost::ShowRestartNotice(const QString& text)
{
    QMessageBox::information(&FForms.Options, OptionsTexts::RestartCaption, text);
}

void TWindowHost::SaveConfirmedSettings()
{
    // Queued: the dialog stores its page as it closes, after OK has applied the values.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!FKeepFilesTimer.isActive())
                return; // the program is ending; the save at exit writes them
            StoreWindowGeometry();
            FApp.SaveSettingsNow(FApp.Clock.Now());
        },
        Qt::QueuedConnection);
}

void TWindowHost::ToggleNormalize()
{
    FCore.Player.SetNormalize(!FApp.Player.NormalizeActive);
}

void TWindowHost::ToggleListMode()
{
    FCore.Player.SetListMode(!FApp.Player.ListMode);
    FCore.Player.ShowSongName(FApp.Player.CurSong);
}

void TWindowHost::ToggleHexNumber()
{
    FCore.Player.SetHexNumber(!FApp.Settings.Hexadecimal);
}

void TWindowHost::ApplyTrackListTheme(const TThemeValues& values)
{
    FForms.TrackList.ApplyTheme(values);
}

void TWindowHost::ShowMixerFileError(const QString& text)
{
    QMessageBox::warning(&FForms.Main, MixerTexts::ErrorCaption, text);
}

bool TWindowHost::LoadTrackList(const QString& romName)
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

void TWindowHost::ListBox1DblClick(int row)
{
    FTrackListControl.ListBox1DblClick(row);
}

bool TWindowHost::ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    return FKeys.ListBox1KeyDown(key, modifiers);
}

void TWindowHost::btnReloadClick()
{
    FTrackListControl.btnReloadClick();
}
