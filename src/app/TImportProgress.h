// TImportProgress: the music import behind a progress dialog with Cancel, and its report.
#pragma once

#include "MusicImporter.h"

class QWidget;

// Runs importer.Import(folder) on a thread of its own while the GUI thread goes on handling
// events (the windows repaint, playback goes on); the dialog's Cancel stops it between files.
// Returns the report once the thread has ended.
TImportReport RunImportWithProgress(QWidget* owner, TMusicImporter& importer, const QString& folder);

// The report at the end: the summary, the games, and the files that could not be imported.
void ShowImportReport(QWidget* owner, const TImportReport& report);

inline const QString ImportCaption = QStringLiteral("Import Music Folder");
