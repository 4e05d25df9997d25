// Catalogue: the games and boards the engine knows, read from its hand-editable text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

class Catalogue
{
public:
    // Reads the text; every malformed entry is skipped and described in the returned messages.
    std::vector<std::string> Parse(std::string_view text);

    const std::vector<TGameEntry>& Games() const { return FGames; }
    const std::vector<TBoardEntry>& Boards() const { return FBoards; }
    int FindGame(std::string_view name) const;

private:
    std::vector<TGameEntry> FGames;
    std::vector<TBoardEntry> FBoards;
};
