// The ROM Information check: one set's ROM files looked up by CRC-32 and by name in its own ZIP,
// then in its parent's.
#include "RomInfo.h"

#include "Catalog.h"
#include "RomAudit.h"
#include "TEngine.h"
#include "TZipDirectory.h"

#include <algorithm>

namespace {
// The engine addresses ROM file j of a game as j * 65536 + game; beyond this the argument
// would not fit.
constexpr int MaxRomFiles = 32767;

// Looks up every file not yet found by its CRC-32 in one archive, then by its name. False when
// the archive could not be opened or read; the files looked up before then keep their status.
bool CheckFilesIn(const QString& zipPath, bool inParent, std::vector<TRomInfo>& files, int& remaining)
{
    TZipDirectory zip;
    if (!zip.Open(zipPath))
        return false;
    for (TRomInfo& file : files) {
        if (file.Checked)
            continue;
        const int byCrc = zip.FindZipEntryByCrc(static_cast<std::uint32_t>(file.CRC));
        if (byCrc == TZipDirectory::ReadFailed)
            return false;
        if (byCrc >= 0) {
            file.Checked = true;
            file.Status = inParent ? RomInfoText::OkInParent : RomInfoText::Ok;
            --remaining;
            continue;
        }
        const int byName = zip.FindZipEntryByName(file.FileName);
        if (byName == TZipDirectory::ReadFailed)
            return false;
        if (byName < 0)
            continue;
        // Without an expected CRC-32 the name is all there is to go by.
        if (file.CRC == 0)
            file.Status = RomInfoText::Ok;
        else
            file.Status = WrongCrcText(zip.GetZipEntryInfo(byName).CRC) +
                          (inParent ? QStringLiteral(" in parent") : QString());
    }
    return true;
}

// "%.8x" as the dialog shows it: eight upper-case hexadecimal digits, leading zeros kept.
QString Hex8(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString FileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

TRomInfoReport CheckRomInfo(TEngine& engine, TCatalog& catalog, const QStringList& romPaths,
                            const QString& listFolder, int game)
{
    TRomInfoReport report;
    report.Game = game;
    if (game < 0 || static_cast<size_t>(game) >= catalog.RomList.size())
        return report;

    const TEngineGame info = engine.GameInfo(game);
    report.SetName = info.RomName;
    const QString parentName = info.Parent;
    const bool hasParent = info.HasParent;
    report.ParentName = hasParent ? parentName : RomInfoText::NoParent;

    const QString setZip = FindSetZip(romPaths, report.SetName);
    report.SetZip = setZip.isEmpty() ? RomInfoText::NotFound : setZip;
    QString parentZip;
    if (hasParent) {
        parentZip = FindSetZip(romPaths, parentName);
        report.ParentZip = parentZip.isEmpty() ? RomInfoText::NotFound : parentZip;
    }

    const int count = std::clamp(info.NumRoms, 0, MaxRomFiles);
    report.Files.resize(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        TRomInfo& file = report.Files[static_cast<size_t>(j)];
        const TEngineRomFile rom = engine.RomFile(game, j);
        file.FileName = rom.FileName;
        file.CRC = rom.CRC;
        file.FileSize = rom.FileSize;
        file.Status = RomInfoText::NotFound;
    }

    // Both archives may be damaged; each gets its own line so that neither warning hides the other.
    QStringList warnings;
    int remaining = count;
    if (!setZip.isEmpty() && !CheckFilesIn(setZip, false, report.Files, remaining))
        warnings << FileNameOf(setZip) + RomInfoText::MayBeCorrupted;
    if (remaining != 0 && !parentZip.isEmpty() && !CheckFilesIn(parentZip, true, report.Files, remaining))
        warnings << FileNameOf(parentZip) + RomInfoText::MayBeCorrupted;
    report.Warning = warnings.join(QLatin1Char('\n'));

    if (setZip.isEmpty() && parentZip.isEmpty()) {
        report.Result = 0;
    } else {
        const bool allOk = std::all_of(report.Files.begin(), report.Files.end(), [](const TRomInfo& file) {
            return file.Status.contains(RomInfoText::Ok);
        });
        report.Result = allOk ? 1 : 2;
    }

    TROMList& rom = catalog.RomList[static_cast<size_t>(game)];
    rom.Rom_State = report.Result;
    UpdateListFlag(rom, listFolder);
    return report;
}

QString WrongCrcText(std::uint32_t crc)
{
    return QStringLiteral("Wrong CRC: ") + Hex8(crc);
}

QStringList RomInfoRowTexts(const TRomInfo& file)
{
    return {file.FileName, QString::number(file.FileSize), Hex8(static_cast<std::uint32_t>(file.CRC)),
            file.Status};
}

TRomInfoColour RomInfoRowColour(const QString& status)
{
    if (status == RomInfoText::NotFound)
        return TRomInfoColour::Grey;
    if (!status.contains(RomInfoText::Ok))
        return TRomInfoColour::Red;
    return TRomInfoColour::Normal;
}

QString RomInfoClipboardText(const std::vector<TRomInfo>& files)
{
    QString text;
    for (const TRomInfo& file : files)
        text += RomInfoRowTexts(file).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}
