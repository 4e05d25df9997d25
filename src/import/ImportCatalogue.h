// ImportCatalogue: what the engine's catalogues already hold (set names, boards, music files by
// CRC-32), and the catalogue sections the importer adds, in the engine's catalogue format.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

struct TCatalogueBoard
{
    QString Id;
    QString System;
    QString Hardware;
};

struct TCatalogueRom
{
    QString Name;
    uint32_t Size = 0;
    uint32_t Crc = 0;
};

struct TCatalogueGame
{
    QString SetName;
    QString Title;
    QString Year;
    QString Maker;
    QString Board;
    int DefaultSong = 0;
    bool Tracks = false; // music = tracks (one multi-track file) rather than files
    std::vector<TCatalogueRom> Roms;
};

// The names and files the catalogues know; the importer keeps it up to date as it plans.
struct TKnownCatalogue
{
    QSet<QString> SetNames; // lower case: set names are file names, and file systems may fold case
    QSet<QString> BoardIds;
    std::vector<TCatalogueBoard> Boards;
    QHash<quint64, QString> Files; // CRC-32 and size of a music file -> its set

    static quint64 FileKey(uint32_t crc, uint32_t size) { return quint64(size) << 32 | crc; }
    void AddGame(const TCatalogueGame& game);
    void AddBoard(const TCatalogueBoard& board);
    // A board of either catalogue with this system and hardware, or an empty text.
    QString FindBoard(const QString& system, const QString& hardware) const;
    // A board id not yet used, made from the system's name ("imp_nintendo_game_boy").
    QString NewBoardId(const QString& system) const;
};

// Reads a catalogue text (either file) into known. Only what the importer needs is read; the
// engine reports mistakes in the file, not us.
void ReadKnownCatalogue(const QByteArray& text, TKnownCatalogue& known);

// The sections of new boards and games, each preceded by an empty line, LF line ends.
QByteArray MakeCatalogueSections(const std::vector<TCatalogueBoard>& boards,
                                 const std::vector<TCatalogueGame>& games);

// The first lines of a new user catalogue, saying what it is.
QByteArray UserCatalogueHead();
