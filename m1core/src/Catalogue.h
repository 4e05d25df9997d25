// Catalogue: the games and boards the engine knows, read from its hand-editable text file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Bounds that keep a damaged or hostile file from exhausting memory, generous for real ones: the
// largest catalogues of real game music are a few megabytes, a game's music files a few dozen.
constexpr size_t MaxCatalogueBytes = size_t(16) << 20;
constexpr uint64_t MaxGameRomBytes = uint64_t(256) << 20;

struct TRomFile
{
    std::string Name;
    uint32_t Size = 0;
    uint32_t Crc = 0; // 0: unknown, the file is found by name
    bool Song = false;
};

struct TBoardEntry
{
    std::string Id;
    std::string System;
    std::string Hardware;
};

enum class TMusicLayout
{
    Files, // song n is the n-th file marked as a song
    Tracks // song n is track n of the first file marked as a song
};

struct TGameEntry
{
    std::string Name;
    std::string Parent; // empty for a parent set
    std::string Title;
    std::string Year;
    std::string Manufacturer;
    int Board = 0; // index into the boards
    int DefaultSong = 0;
    TMusicLayout Layout = TMusicLayout::Files;
    std::vector<TRomFile> Roms;
};

// One catalogue text and the name its messages carry (a path; empty: none).
struct TCatalogueSource
{
    std::string Name;
    std::string_view Text;
};

class Catalogue
{
public:
    // Reads the catalogue file at path into text, refusing anything but a regular file of at most
    // MaxCatalogueBytes; on failure returns false with the reason in error.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    // Reads the text; every malformed entry is skipped and described in the returned messages.
    std::vector<std::string> Parse(std::string_view text);
    // Reads several texts as one catalogue, in order: a later file may name the boards and parents
    // of an earlier one, and a game or board defined again is reported once and the first kept.
    // Each message starts with its source's name and ": ".
    std::vector<std::string> Parse(const std::vector<TCatalogueSource>& sources);

    const std::vector<TGameEntry>& Games() const { return FGames; }
    const std::vector<TBoardEntry>& Boards() const { return FBoards; }
    int FindGame(std::string_view name) const;

private:
    // Turns the sections of every source into boards and games; from(source) starts a message.
    void Build(std::vector<struct TCatalogueSection>& sections, std::vector<std::string>& messages,
               const std::function<std::string(int)>& from);

    std::vector<TGameEntry> FGames;
    std::vector<TBoardEntry> FBoards;
};
