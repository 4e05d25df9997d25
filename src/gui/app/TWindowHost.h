// TWindowHost: the composition root. It builds the objects that join the six windows to the
// program's logic, runs the start-up, the first showing and the end as one sequence each, and hands
// the main window's and the Track List's events on.
#pragma once

#include "TCatalogueUpdates.h"
#include "TCommands.h"
#include "TDisplayTimer.h"
#include "TFileKeeper.h"
#include "TForms.h"
#include "TGameLoader.h"
#include "TMainWindowAdapter.h"
#include "TMainWindowEvents.h"
#include "TOptions.h"
#include "TPlayerCore.h"
#include "TPlayerKeys.h"
#include "TPulseVolume.h"
#include "TToolWindowsAdapter.h"
#include "TTrackListControl.h"
#include "TTrackListEvents.h"
#include "TWindowSnapper.h"
#include "ThemeMessages.h"

#include <QObject>

class TOstrelApp;
struct TMainGeometry;
class QWidget;

class TWindowHost : public QObject, public TMainWindowEvents, public TTrackListEvents
{
    Q_OBJECT

public:
    // Built once, right after the windows: runs the creation steps of every window in order
    // (the main window's starts the engine and reads the settings and the catalogue).
    TWindowHost(TOstrelApp& app, const TForms& forms);
    ~TWindowHost() override;

    // The main window's geometry as the settings' defaults derive from it.
    static TMainGeometry GeometryOf(const QWidget& window);

    // The sequences of the main window's showing and closing.
    void FormShow() override;
    void FormClose() override;

    // The main window's other events, handed on.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void MainWindowStateChanged() override;
    void FormActivate() override;
    void ApplicationActivated() override;
    void MainButtonClick(TMainButtonId button, bool down) override;
    void popNormalizeClick() override;
    void popListModeClick() override;
    void popAutoMoveClick() override;
    void actHexNumberExecute() override;
    void actAlwaysTopExecute() override;
    void Options1Click() override;
    void TrackListFontChanged() override;
    void popImportMusicClick() override;
    void TrayIconClick() override;
    TTrayMenuState TrayMenuState() override;
    void TrayMenuClick(TTrayItem item) override;

    // The Track List's own actions.
    void ListBox1DblClick(int row) override;
    bool ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void btnReloadClick() override;

    // The parts, for what other starts of the program ask and for tests.
    TMainWindowAdapter& Main() { return FMain; }
    const TMainWindowAdapter& Main() const { return FMain; }
    TToolWindowsAdapter& Tools() { return FTools; }
    TCatalogueUpdates& Catalogue() { return FCatalogue; }
    QTimer& Timer1() { return FTimer.Timer(); }
    TPlayerCore& Core() { return FCore; }
    // True while the windows are being created: moves of the main window then carry nothing along.
    bool CreatingForms() const { return FCreatingForms; }

private:
    // The second half of the first showing, once the main window is on screen.
    void FormShown();

    TOstrelApp& FApp;
    TForms FForms;
    TDisplayTimer FTimer;
    TMainWindowAdapter FMain;
    TPlayerCore FCore;
    TFileKeeper FFiles;
    TToolWindowsAdapter FTools;
    TGameLoader FLoader;
    TCommands FCommands;
    TPlayerKeys FKeys;
    TTrackListControl FTrackListControl;
    TCatalogueUpdates FCatalogue;
    TOptions FOptions;
    TPulseVolume FOutputVolume;
    QList<TThemeMessage> FThemeMessages; // shown once the main window is on screen
    bool FCreatingForms = true;
    // Declared last: it asks the settings and FCreatingForms at every drag.
    TWindowSnapper FSnapper;
};
