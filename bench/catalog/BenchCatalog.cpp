// The synthetic catalogue and the audit fixture of the benchmarks.
#include "BenchCatalog.h"

#include "FilterNames.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <random>

namespace {

const char* const Words[] = {"Super",  "Dragon", "Fighter", "Star",   "Force", "Legend",  "Ninja", "Space",
                             "Battle", "Racing", "Puzzle",  "Quest",  "Storm", "Thunder", "Zero",  "Metal",
                             "Blade",  "Strike", "Gun",     "Knight", "Rally", "World",   "Final", "Hyper"};
const char* const Makers[] = {
    "Taito",     "Namco",  "Konami",          "Capcom",       "Sega",   "Irem",
    "Data East", "SNK",    "[Toaplan] Taito", "Tecmo",        "Jaleco", "Nichibutsu",
    "Atari",     "Midway", "Seibu Kaihatsu",  "Video System", "Kaneko", "Technos Japan"};
const char* const Chips[] = {"YM2151, YM3012, MSM6295 (x2)",
                             "YM2612, SN76489",
                             "AY-3-8910 (x3)",
                             "YM2203, DAC",
                             "Q-Sound",
                             "C140",
                             "K054539",
                             "YMF271"};

} // namespace

TCatalog MakeCatalog(int size)
{
    std::mt19937 random(12345);
    TCatalog catalog;
    catalog.RomList.reserve(static_cast<size_t>(size));
    const QStringList& systems = SystemNames();
    for (int i = 0; i < size; ++i) {
        TROMList rom;
        rom.RomName = QStringLiteral("set%1").arg(i, 5, 10, QLatin1Char('0'));
        // About a third are clones of the game before them.
        rom.Master = (i % 3 == 1) ? catalog.RomList.back().RomName : QString();
        QString title;
        for (int w = 0; w < 3; ++w)
            title += QLatin1String(Words[random() % std::size(Words)]) + QLatin1Char(' ');
        title += QString::number(i);
        rom.Title = title;
        rom.Kana = title;
        rom.Year = QString::number(1978 + static_cast<int>(random() % 28));
        rom.Maker = QLatin1String(Makers[random() % std::size(Makers)]);
        rom.System = systems.at(static_cast<qsizetype>(random() % systems.size()));
        rom.Hard = QLatin1String(Chips[random() % std::size(Chips)]);
        rom.List = (random() % 4 == 0) ? QStringLiteral("Yes") : QString();
        rom.Rom_State = static_cast<int>(random() % 3);
        rom.NumPlay = static_cast<int>(random() % 50);
        rom.Idx = i;
        catalog.RomList.push_back(rom);
    }
    catalog.NumGames = size;
    return catalog;
}

TEngineGame TBenchEngine::GameInfo(int game)
{
    TEngineGame info;
    info.NumRoms = static_cast<int>(Crcs[static_cast<size_t>(game)].size());
    return info;
}

TEngineRomFile TBenchEngine::RomFile(int game, int file)
{
    return {QStringLiteral("file%1.bin").arg(file),
            static_cast<int>(Crcs[static_cast<size_t>(game)][static_cast<size_t>(file)]), 0};
}

TAuditFixture::TAuditFixture()
{
    const QString folder = Dir.path() + QStringLiteral("/roms");
    QDir().mkpath(folder);
    RomPaths = QStringList{folder};
    for (int s = 0; s < AuditSets; ++s) {
        TROMList rom;
        rom.RomName = QStringLiteral("set%1").arg(s);
        rom.Idx = s;
        const QByteArray path =
            QFile::encodeName(folder + QLatin1Char('/') + rom.RomName + QStringLiteral(".zip"));
        Paths.push_back(path);
        zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        std::vector<QByteArray> data;
        std::vector<std::uint32_t> crcs;
        for (int f = 0; f < FilesPerSet; ++f)
            data.push_back(QByteArray(256, static_cast<char>('a' + f)) + rom.RomName.toLatin1());
        for (int f = 0; f < FilesPerSet; ++f) {
            zip_source_t* source = zip_source_buffer(archive, data[f].constData(), data[f].size(), 0);
            zip_file_add(archive, QStringLiteral("file%1.bin").arg(f).toLatin1().constData(), source, 0);
        }
        zip_close(archive);
        // The stored CRC-32 values are what the engine expects.
        zip_t* reread = zip_open(path.constData(), ZIP_RDONLY, nullptr);
        for (int f = 0; f < FilesPerSet; ++f) {
            zip_stat_t st;
            zip_stat_index(reread, static_cast<zip_uint64_t>(f), 0, &st);
            crcs.push_back(st.crc);
        }
        zip_discard(reread);
        Engine.RomNames.push_back(rom.RomName);
        Engine.Crcs.push_back(crcs);
        Catalog.RomList.push_back(rom);
    }
    Catalog.NumGames = AuditSets;
}
