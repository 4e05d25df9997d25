// The ROM Browser's reading and writing of the ROM status file.
#include "BrowserRomStatus.h"

#include "RomAudit.h"
#include "RomStatusFile.h"

bool ReadBrowserRomStatus(TCatalog& catalog, const QStringList& romPaths, const QString& appDir,
                          const QString& listFolder)
{
    if (LoadRomStatus(catalog, appDir, listFolder))
        return true;
    QuickScanRoms(catalog, romPaths, listFolder);
    return false;
}

bool WriteBrowserRomStatus(const TCatalog& catalog, const QString& appDir, QString* error)
{
    return SaveRomStatus(catalog, appDir, error);
}
