// TFileKeeper: the periodic check of the program's files.
#include "TFileKeeper.h"

#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm6.h"
#include "TOstrelApp.h"

TFileKeeper::TFileKeeper(TOstrelApp& app, const TForms& forms) : FApp(app), FForms(forms)
{
    FKeepFilesTimer.setInterval(TOstrelApp::KeepFilesInterval);
    connect(&FKeepFilesTimer, &QTimer::timeout, this, &TFileKeeper::KeepFiles);
}

void TFileKeeper::Start()
{
    FKeepFilesTimer.start();
}

void TFileKeeper::Stop()
{
    FKeepFilesTimer.stop();
}

void TFileKeeper::StoreWindowGeometry()
{
    TSettings& s = FApp.Settings;
    s.MainLeft = FForms.Main.x();
    s.MainTop = FForms.Main.y();
    s.MixLeft = FForms.Mixer.x();
    s.MixTop = FForms.Mixer.y();
    FForms.RomBrowser.StoreSettings();
    FForms.TrackList.StoreSettings();
}

void TFileKeeper::SaveConfirmedSettings()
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

void TFileKeeper::KeepFiles()
{
    StoreWindowGeometry();
    FApp.KeepFiles(FApp.Clock.Now());
}
