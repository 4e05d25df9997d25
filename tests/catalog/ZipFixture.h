// Test fixtures of the catalogue tests: ZIP files written with libzip, CRC-32 of test data, and a
// scripted catalogue in the fake engine.
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

#include <cstdint>
#include <utility>
#include <vector>

class TFakeEngine;

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

struct TZipFixtureEntry
{
    QString Name;
    QByteArray Data;
};

// Writes a ZIP archive holding the entries (deflated) at path; true on success.
bool WriteZip(const QString& path, const std::vector<TZipFixtureEntry>& entries);
// The same archive as bytes.
QByteArray ZipBytes(const std::vector<TZipFixtureEntry>& entries);
bool WriteFile(const QString& path, const QByteArray& bytes);

std::uint32_t Crc32(const QByteArray& data);

// One game of a scripted engine catalogue.
struct TFakeGame
{
    QString RomName;
    QString Master; // empty: no parent
    // ROM files: name and expected CRC-32 (0 = not known)
    std::vector<std::pair<QString, std::uint32_t>> Roms;
};

// Scripts the engine answers BuildRomList and AuditRomSet ask for.
void ScriptGames(TFakeEngine& engine, const std::vector<TFakeGame>& games);
