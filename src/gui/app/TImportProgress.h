// TImportProgress: the music import behind a progress dialog with Cancel, and its report.
#pragma once

#include "MusicImporter.h"

#include <atomic>
#include <functional>

class QWidget;

// The import itself, as the progress dialog runs it: on a thread of its own, reporting progress and
// looking at cancel between files.
using TImportWork =
    std::function<TImportReport(const TImportProgress& progress, const std::atomic<bool>* cancel)>;

// Runs work on a thread of its own while the GUI thread goes on handling events (the windows
// repaint, playback goes on); the dialog's Cancel stops it between files. Returns the report once
// the work has ended, or a second after Cancel whatever the work is doing (a read that never
// returns): the work then ends on its own, and a report saying so is returned.
TImportReport RunImportWithProgress(QWidget* owner, const QString& folder, const TImportWork& work);
// The same for importer.Import(folder).
TImportReport RunImportWithProgress(QWidget* owner, const TMusicImporter& importer, const QString& folder);

// The report at the end: the summary, the games, and the files that could not be imported.
void ShowImportReport(QWidget* owner, const TImportReport& report);

inline const QString ImportCaption = QStringLiteral("Import Music Folder");
