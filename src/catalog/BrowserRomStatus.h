// The ROM Browser's two uses of the ROM status file: reading the states at creation (or the quick
// scan when there is no file) and writing them at destruction.
#pragma once

#include "TCatalog.h"

#include <QString>
#include <QStringList>

// LoadRomStatus, or QuickScanRoms when there is no status file; either recomputes the List flags.
// listFolder is AppDir + ListDir. True when the file was read.
bool ReadBrowserRomStatus(TCatalog& catalog, const QStringList& romPaths, const QString& appDir,
                          const QString& listFolder);

// SaveRomStatus; false with the reason in error when the file could not be written.
bool WriteBrowserRomStatus(const TCatalog& catalog, const QString& appDir, QString* error);
