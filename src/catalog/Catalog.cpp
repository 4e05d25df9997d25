// Building the catalogue from the engine, the manufacturer clean-up and the track list flags.
#include "Catalog.h"

#include "TEngine.h"
#include "TFolderFiles.h"

#include <QFile>

#include <sys/stat.h>

void BuildRomList(TEngine& engine, TCatalog& catalog)
{
    catalog.RomList.clear();
    // A negative count from a broken engine means no games rather than a huge allocation.
    catalog.NumGames = std::max(0, engine.NumGames());
    catalog.RomList.reserve(static_cast<size_t>(catalog.NumGames));
    for (int i = 0; i < catalog.NumGames; ++i) {
        TEngineGame info = engine.GameInfo(i);
        TROMList rom;
        rom.RomName = std::move(info.RomName);
        rom.Master = std::move(info.Parent);
        rom.Kana = info.Title;
        rom.Title = std::move(info.Title);
        rom.Year = std::move(info.Year);
        rom.Maker = std::move(info.Maker);
        rom.System = std::move(info.System);
        rom.Hard = std::move(info.Hardware);
        rom.NumPlay = 0;
        rom.Rom_State = 0;
        rom.Idx = i;
        rom.Maker = CleanMaker(rom.RomName, rom.Maker);
        catalog.RomList.push_back(std::move(rom));
    }
}

std::vector<int> RebuildRomList(TEngine& engine, TCatalog& catalog)
{
    QHash<QString, TROMList> before;
    for (TROMList& rom : catalog.RomList)
        before.insert(rom.RomName, std::move(rom));
    BuildRomList(engine, catalog);
    std::vector<int> added;
    for (TROMList& rom : catalog.RomList) {
        const auto it = before.constFind(rom.RomName);
        if (it == before.constEnd()) {
            added.push_back(rom.Idx);
            continue;
        }
        rom.NumPlay = it->NumPlay;
        rom.Rom_State = it->Rom_State;
        rom.List = it->List;
    }
    return added;
}

QString CleanMaker(const QString& romName, QString maker)
{
    const auto replace = [&maker](const char* before, const char* after) {
        maker.replace(QLatin1String(before), QLatin1String(after), Qt::CaseInsensitive);
    };
    const auto contains = [&maker](const char* part) { return maker.contains(QLatin1String(part)); };

    replace("/", " / ");
    replace("  /  ", " / ");
    if (romName == QLatin1String("tigerh"))
        maker = QStringLiteral("[Toaplan] Taito");
    if (contains("Technos") && !contains("Technos Japan") && !contains("Technosoft"))
        replace("Technos", "Technos Japan");
    if (contains("Seibu") && !contains("Seibu Kaihatsu"))
        replace("Seibu", "Seibu Kaihatsu");
    replace("Video System Co.", "Video System");
    replace("V-System Co.", "Video System");
    replace("Data East Corporation", "Data East");
    replace("Data East Pinball", "Data East");
    replace("Sega / Coreland", "Coreland / Sega");
    replace("Taito America Corp.", "Taito America");
    replace("Taito America Corporation", "Taito America");
    replace("Taito Corporation Japan", "Taito");
    replace("Taito Corporation", "Taito");
    replace("Taito Europe Corporation", "Taito Europe");
    replace("Alpha Denshi Co.", "Alpha Denshi");
    replace("Hi Tech Exp", "Hi-Tech Exp");
    replace("BreezaSoft", "BrezzaSoft");
    if (maker == QLatin1String("Whiteboard"))
        maker = QStringLiteral("White Board");
    if (maker == QLatin1String("Techno Soft"))
        maker = QStringLiteral("Technosoft");
    return maker;
}

bool IsExistingFile(const QString& path)
{
    // A plain stat: the quick scan asks this tens of thousands of times at start-up.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void SetListFlag(TROMList& rom, bool hasList)
{
    if (hasList)
        rom.List = QStringLiteral("Yes");
    else
        rom.List.clear();
}

void UpdateListFlag(TROMList& rom, const QString& listFolder)
{
    SetListFlag(rom, IsExistingFile(listFolder + rom.RomName + QLatin1String(".lst")));
}

void UpdateListFlags(TCatalog& catalog, const QString& listFolder)
{
    const TFolderFiles lists(listFolder);
    for (TROMList& rom : catalog.RomList)
        SetListFlag(rom, lists.Contains(rom.RomName + QLatin1String(".lst")));
}

QHash<QString, int> RomIndexByName(const TCatalog& catalog)
{
    QHash<QString, int> index;
    index.reserve(static_cast<qsizetype>(catalog.RomList.size()));
    // Walking backwards lets the first record of a name overwrite any later one.
    for (size_t i = catalog.RomList.size(); i-- > 0;)
        index.insert(catalog.RomList[i].RomName, static_cast<int>(i));
    return index;
}
