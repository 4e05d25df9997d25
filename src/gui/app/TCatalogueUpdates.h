// TCatalogueUpdates: brings the catalogue up to date after an import, from the menu or from another
// process of the user's, without pulling game numbers from under a dialog, a load or a rescan.
#pragma once

#include "MusicImporter.h"
#include "TForms.h"

#include <QObject>
#include <QTimer>

class TOstrelApp;
class TPlayer;
class TGameLoader;

class TCatalogueUpdates : public QObject
{
    Q_OBJECT

public:
    TCatalogueUpdates(TOstrelApp& app, const TForms& forms, TPlayer& player, TGameLoader& loader);

    // Asks for a folder, then ImportMusicFolder.
    void popImportMusicClick();
    // Imports the rips under folder behind a progress dialog; when games were added, stops
    // playback, has the engine read its catalogue again and rebuilds the catalogue and the ROM
    // Browser's view; then shows the report. Returns the report.
    TImportReport ImportMusicFolder(const QString& folder);
    // Another process of the user (an import from the command line) changed the catalogue files:
    // the catalogue is brought up to date as after an import from the menu, at once, or as soon as
    // a dialog other than the ROM Browser, a game load, a rescan or an import has ended.
    void CatalogueFilesChanged();
    // True while an import's thread runs.
    bool Importing() const { return FImporting; }
    // The program's end has begun: nothing is read any more.
    void Stop();

private:
    // The one way both imports bring the catalogue up to date: the engine and the catalogue read
    // the files again, the new sets are audited, and the ROM Browser follows.
    void ReloadCatalogue();
    void ReloadWaitingCatalogue();

    TOstrelApp& FApp;
    TForms FForms;
    TPlayer& FPlayer;
    TGameLoader& FLoader;
    bool FImporting = false;
    bool FClosing = false;
    bool FCatalogueWaits = false; // the catalogue files changed and are not read yet
    QTimer FCatalogueRetry;       // runs while they wait for a dialog, a load or a rescan
};
