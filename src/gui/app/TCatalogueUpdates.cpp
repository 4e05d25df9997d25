// TCatalogueUpdates: the catalogue read again after imports.
#include "TCatalogueUpdates.h"

#include "ImportSetup.h"
#include "TForm1.h"
#include "TForm3.h"
#include "TGameLoader.h"
#include "TImportProgress.h"
#include "TOstrelApp.h"

#include <QApplication>
#include <QFileDialog>

TCatalogueUpdates::TCatalogueUpdates(TOstrelApp& app, const TForms& forms, TPlayer& player,
                                     TGameLoader& loader)
    : FApp(app), FForms(forms), FPlayer(player), FLoader(loader)
{
    FCatalogueRetry.setInterval(250);
    connect(&FCatalogueRetry, &QTimer::timeout, this, &TCatalogueUpdates::ReloadWaitingCatalogue);
}

void TCatalogueUpdates::popImportMusicClick()
{
    const QString folder = QFileDialog::getExistingDirectory(&FForms.Main, ImportCaption);
    if (!folder.isEmpty())
        ImportMusicFolder(folder);
}

TImportReport TCatalogueUpdates::ImportMusicFolder(const QString& folder)
{
    TMusicImporter importer(ImportPathsFor(FApp.AppDir, FApp.Settings, FApp.ListDir));
    FImporting = true;
    const TImportReport report = RunImportWithProgress(&FForms.Main, importer, folder);
    FImporting = false;
    if (!report.Games.empty()) {
        // The user is busy with the import: the song stops (Stop pauses the output and keeps the
        // place) before the engine reads its catalogue.
        FPlayer.StopPlayback();
        ReloadCatalogue();
    }
    ShowImportReport(&FForms.Main, report);
    return report;
}

void TCatalogueUpdates::CatalogueFilesChanged()
{
    FCatalogueWaits = true;
    ReloadWaitingCatalogue();
}

void TCatalogueUpdates::Stop()
{
    FClosing = true;
    FCatalogueRetry.stop();
}

void TCatalogueUpdates::ReloadCatalogue()
{
    const QString keep = FForms.RomBrowser.SelectedRomName();
    FApp.ReloadCatalog();
    FLoader.CatalogueReloaded();
    FForms.RomBrowser.CatalogueChanged(keep);
}

void TCatalogueUpdates::ReloadWaitingCatalogue()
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
