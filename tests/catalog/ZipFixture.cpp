// Test fixtures of the catalogue tests.
#include "ZipFixture.h"

#include "TFakeEngine.h"

#include <QFile>

#include <zip.h>

bool WriteZip(const QString& path, const std::vector<TZipFixtureEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // libzip reads the sources at zip_close, so the data must live until then.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const TZipFixtureEntry& entry : entries) {
        keep.push_back(entry.Data);
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(), keep.back().size(), 0);
        if (!source || zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QByteArray ZipBytes(const std::vector<TZipFixtureEntry>& entries)
{
    const QString path =
        QStringLiteral("/tmp/ostrel_zipbytes_%1.zip").arg(reinterpret_cast<quintptr>(&entries));
    QByteArray bytes;
    if (WriteZip(path, entries)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(path);
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::uint32_t Crc32(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void ScriptGames(TFakeEngine& engine, const std::vector<TFakeGame>& games)
{
    engine.SetNumGames(static_cast<int>(games.size()));
    for (size_t g = 0; g < games.size(); ++g) {
        const int game = static_cast<int>(g);
        const TFakeGame& info = games[g];
        engine.Game(game).RomName = info.RomName;
        engine.Game(game).Parent = info.Master;
        engine.Game(game).Title = info.RomName + QStringLiteral(" title");
        engine.Game(game).HasParent = !info.Master.isEmpty();
        engine.Game(game).NumRoms = static_cast<int>(info.Roms.size());
        for (size_t j = 0; j < info.Roms.size(); ++j)
            engine.SetRomFile(game, static_cast<int>(j),
                              {info.Roms[j].first, static_cast<int>(info.Roms[j].second), 16});
    }
}
