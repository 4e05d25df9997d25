// The synthetic catalogue and the audit fixture that the catalogue and ROM Browser benchmarks share.
#pragma once

#include "TCatalog.h"
#include "TNullEngine.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

inline constexpr int CatalogSize = 50000;
inline constexpr int AuditSets = 1000;
inline constexpr int FilesPerSet = 6;

// size games with varied titles, makers, systems, chips, states and play counts; a third are clones.
TCatalog MakeCatalog(int size);

// A minimal engine answering what the audit asks for the sets the benchmark writes.
class TBenchEngine : public TNullEngine
{
public:
    std::vector<QString> RomNames;
    std::vector<std::vector<std::uint32_t>> Crcs;

    TEngineGame GameInfo(int game) override;
    TEngineRomFile RomFile(int game, int file) override;
};

// AuditSets ZIP files of FilesPerSet entries each, with the engine that expects them.
struct TAuditFixture
{
    TAuditFixture();

    QTemporaryDir Dir;
    QStringList RomPaths;
    TCatalog Catalog;
    TBenchEngine Engine;
    std::vector<QByteArray> Paths;
};
