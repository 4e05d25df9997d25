// Fuzz target: any bytes as a set's ZIP file, audited the way the rescan does it (directory only),
// and read from memory with every entry's information asked for.
#include "RomAudit.h"
#include "TNullEngine.h"
#include "TZipDirectory.h"
#include "ZipAuditGame.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
// One game "fz" with the ROM files of ZipAuditGame.h; the second has CRC-32 0 so that names are
// compared too.
class TFuzzEngine : public TNullEngine
{
public:
    TEngineGame GameInfo(int) override
    {
        TEngineGame info;
        info.NumRoms = static_cast<int>(std::size(ZipAuditRoms));
        return info;
    }
    TEngineRomFile RomFile(int, int rom) override
    {
        if (rom < 0 || rom >= static_cast<int>(std::size(ZipAuditRoms)))
            return {};
        const auto& file = ZipAuditRoms[rom];
        return {QString::fromLatin1(file.Name),
                file.CrcKnown ? static_cast<int>(ZipAuditCrc32(file.Contents)) : 0, 0};
    }
};
// The folder goes with the run, so that the test command's smoke runs leave nothing behind.
std::string ZipFolder;
void RemoveZipFolder()
{
    ::unlink((ZipFolder + "/fz.zip").c_str());
    ::rmdir(ZipFolder.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/ostrel_fuzz_zip_%1").arg(::getpid());
        QDir().mkpath(path);
        ZipFolder = QFile::encodeName(path).toStdString();
        std::atexit(RemoveZipFolder);
        return path;
    }();
    static TCatalog catalog = [] {
        TCatalog c;
        TROMList rom;
        rom.RomName = QStringLiteral("fz");
        c.RomList.push_back(rom);
        c.NumGames = 1;
        return c;
    }();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(folder + QStringLiteral("/fz.zip"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    TFuzzEngine engine;
    const int state = AuditRomSet(engine, catalog, QStringList{folder}, 0);
    if (state != 1 && state != 2)
        __builtin_trap();

    TZipDirectory zip;
    if (zip.OpenBytes(QByteArray(bytes))) {
        for (int i = 0; i < zip.Count(); ++i)
            (void)zip.GetZipEntryInfo(i);
        (void)zip.FindZipEntryByName(QStringLiteral("a/b.bin"));
        (void)zip.FindZipEntryByCrc(0);
    }
    return 0;
}
