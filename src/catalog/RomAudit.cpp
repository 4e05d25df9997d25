// The ROM set audit and the quick presence scan.
#include "RomAudit.h"

#include "Catalog.h"
#include "TEngine.h"
#include "TFolderFiles.h"
#include "TZipDirectory.h"

#include <vector>

namespace {
// The engine addresses ROM file j of a game as j * 65536 + game; beyond this the argument
// would not fit.
constexpr int MaxRomFiles = 32767;

// The folder with exactly one trailing "/": one trailing separator of the setting is dropped, so
// that the path the user sees has no doubled slash.
QString RomFolderPath(const QString& folder)
{
    QString path = folder;
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path + QLatin1Char('/');
}

struct TRomFile
{
    std::uint32_t Crc;
    QString Name;
    bool Found;
};

// Looks for every file not yet found in one archive. Returns how many it found; stops when the
// archive cannot be read further.
int FindFilesIn(const QString& zipPath, std::vector<TRomFile>& files)
{
    TZipDirectory zip;
    if (!zip.Open(zipPath))
        return 0;
    int found = 0;
    for (size_t j = 0; j < files.size(); ++j) {
        TRomFile& file = files[j];
        if (file.Found)
            continue;
        int at = zip.FindZipEntryByCrc(file.Crc);
        if (at == TZipDirectory::NotFound && file.Crc == 0)
            at = zip.FindZipEntryByName(file.Name);
        if (at == TZipDirectory::ReadFailed)
            break;
        if (at >= 0) {
            file.Found = true;
            ++found;
        }
    }
    return found;
}
} // namespace

QString FindSetZip(const QStringList& romPaths, const QString& name)
{
    if (name.isEmpty())
        return QString();
    for (const QString& folder : romPaths) {
        // An empty entry would otherwise point at the file system's root.
        if (folder.isEmpty())
            continue;
        QString path = RomFolderPath(folder) + name + QLatin1String(".zip");
        if (IsExistingFile(path))
            return path;
    }
    return QString();
}

int AuditRomSet(TEngine& engine, const TCatalog& catalog, const QStringList& romPaths, int game)
{
    if (game < 0 || static_cast<size_t>(game) >= catalog.RomList.size())
        return 0;
    const TROMList& rom = catalog.RomList[static_cast<size_t>(game)];
    const QString setZip = FindSetZip(romPaths, rom.RomName);
    const TEngineGame info = engine.GameInfo(game);
    const bool hasParent = info.HasParent;
    const QString parentZip = hasParent ? FindSetZip(romPaths, rom.Master) : QString();
    if (setZip.isEmpty() && parentZip.isEmpty())
        return 0;

    const int count = std::clamp(info.NumRoms, 0, MaxRomFiles);
    std::vector<TRomFile> files(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        TEngineRomFile rom = engine.RomFile(game, j);
        files[static_cast<size_t>(j)] = {static_cast<std::uint32_t>(rom.CRC), std::move(rom.FileName), false};
    }
    int remaining = count;
    if (!setZip.isEmpty())
        remaining -= FindFilesIn(setZip, files);
    if (remaining == 0)
        return 1;
    if (!parentZip.isEmpty())
        remaining -= FindFilesIn(parentZip, files);
    return remaining == 0 ? 1 : 2;
}

void QuickScanRoms(TCatalog& catalog, const QStringList& romPaths, const QString& listFolder)
{
    // Each folder is listed once: the scan asks about every set of a catalogue of tens of
    // thousands, most of them absent.
    std::vector<TFolderFiles> folders;
    for (const QString& folder : romPaths)
        if (!folder.isEmpty())
            folders.emplace_back(RomFolderPath(folder));
    const TFolderFiles lists(listFolder);
    const QLatin1String zip(".zip");
    for (TROMList& rom : catalog.RomList) {
        rom.Rom_State = 0;
        SetListFlag(rom, lists.Contains(rom.RomName + QLatin1String(".lst")));
        const QString parentZip = rom.Master.isEmpty() ? QString() : rom.Master + zip;
        const QString ownZip = rom.RomName + zip;
        for (const TFolderFiles& folder : folders) {
            if ((!parentZip.isEmpty() && folder.Contains(parentZip)) || folder.Contains(ownZip)) {
                rom.Rom_State = 1;
                break;
            }
        }
    }
}

QString AuditProgressText(int done, int total, const QLocale& locale)
{
    const double percent = total > 0 ? done * 100.0 / total : 0.0;
    QString number = QString::number(percent, 'f', 1);
    number.replace(QLatin1Char('.'), locale.decimalPoint());
    return QStringLiteral("Auditing : ") + number + QStringLiteral(" %");
}
