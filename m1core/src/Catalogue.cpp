// Catalogue: reader of the engine's catalogue text file.
#include "Catalogue.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseUnsigned(std::string_view s, int base, uint32_t& out)
{
    s = Trim(s);
    if (base == 16 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string At(int line)
{
    return "line " + std::to_string(line) + ": ";
}

std::string MiB(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

// One section as read, before it is checked and turned into an entry.
struct TCatalogueSection
{
    int Source = 0;
    bool IsGame = false;
    std::string Id;
    int Line = 0;
    std::vector<std::pair<std::string, std::string>> Keys;
    std::vector<int> KeyLines;
    std::string Error;
};
using TSection = TCatalogueSection;

namespace {
// Splits one text into its sections, in order; lines outside any section are reported.
void ReadSections(std::string_view text, int source, std::vector<TSection>& sections,
                  std::vector<std::string>& messages, const std::string& from);
} // namespace

bool Catalogue::ReadFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    error.clear();
    // Not blocking: a pipe at this path must not hold up the engine's start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = "it is not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > MaxCatalogueBytes)
        error = "it is larger than " + MiB(MaxCatalogueBytes);
    if (error.empty())
        text.reserve(static_cast<size_t>(st.st_size));
    // The file may grow while it is read; the bound holds all the same.
    char chunk[65536];
    while (error.empty()) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                error = std::strerror(errno);
            break;
        }
        if (text.size() + static_cast<size_t>(n) > MaxCatalogueBytes)
            error = "it is larger than " + MiB(MaxCatalogueBytes);
        else
            text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!error.empty())
        text.clear();
    return error.empty();
}

int Catalogue::FindGame(std::string_view name) const
{
    for (size_t i = 0; i < FGames.size(); ++i)
        if (FGames[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> Catalogue::Parse(std::string_view text)
{
    std::vector<std::string> messages = Parse(std::vector<TCatalogueSource>{{std::string(), text}});
    // One file: its messages need no name.
    for (std::string& m : messages)
        m.erase(0, 2);
    return messages;
}

std::vector<std::string> Catalogue::Parse(const std::vector<TCatalogueSource>& sources)
{
    FGames.clear();
    FBoards.clear();
    std::vector<std::string> messages;
    std::vector<TSection> sections;
    const auto from = [&](int source) { return sources[static_cast<size_t>(source)].Name + ": "; };
    for (size_t source = 0; source < sources.size(); ++source) {
        std::string_view text = sources[source].Text;
        if (text.size() > MaxCatalogueBytes) {
            messages.push_back(from(static_cast<int>(source)) + "the catalogue is larger than " +
                               MiB(MaxCatalogueBytes) + "; no games are read from it");
            continue;
        }
        ReadSections(text, static_cast<int>(source), sections, messages, from(static_cast<int>(source)));
    }
    Build(sections, messages, from);
    return messages;
}

namespace {
void ReadSections(std::string_view text, int source, std::vector<TSection>& sections,
                  std::vector<std::string>& messages, const std::string& from)
{
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    int lineNo = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        std::string_view line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            TSection sec;
            sec.Source = source;
            sec.Line = lineNo;
            if (line.back() != ']') {
                sec.Error = At(lineNo) + "a section head must end with ']'";
            } else {
                std::string_view head = Trim(line.substr(1, line.size() - 2));
                size_t blank = head.find_first_of(" \t");
                std::string_view kind = head.substr(0, blank);
                std::string_view id =
                    blank == std::string_view::npos ? std::string_view() : Trim(head.substr(blank));
                if (kind != "game" && kind != "board")
                    sec.Error = At(lineNo) + "unknown section '" + std::string(kind) + "'";
                else if (id.empty() || id.find_first_of(" \t") != std::string_view::npos)
                    sec.Error = At(lineNo) + "a section needs one name without blanks";
                sec.IsGame = kind == "game";
                sec.Id = std::string(id);
            }
            sections.push_back(std::move(sec));
            continue;
        }
        if (sections.empty() || sections.back().Source != source) {
            messages.push_back(from + At(lineNo) + "text before the first section ignored");
            continue;
        }
        TSection& sec = sections.back();
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            if (sec.Error.empty())
                sec.Error = At(lineNo) + "expected 'key = value'";
            continue;
        }
        sec.Keys.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
        sec.KeyLines.push_back(lineNo);
    }
}
} // namespace

void Catalogue::Build(std::vector<TCatalogueSection>& sections, std::vector<std::string>& messages,
                      const std::function<std::string(int)>& from)
{
    std::vector<int> sources; // of each game in FGames
    // Boards first, so that games may name a board defined further down.
    std::map<std::string, int, std::less<>> boardIndex;
    for (TSection& sec : sections) {
        if (sec.IsGame || !sec.Error.empty())
            continue;
        TBoardEntry board;
        board.Id = sec.Id;
        for (size_t k = 0; k < sec.Keys.size() && sec.Error.empty(); ++k) {
            const auto& [key, value] = sec.Keys[k];
            if (key == "system")
                board.System = value;
            else if (key == "hardware")
                board.Hardware = value;
            else
                sec.Error = At(sec.KeyLines[k]) + "unknown key '" + key + "'";
        }
        if (sec.Error.empty() && boardIndex.count(board.Id))
            sec.Error = At(sec.Line) + "board '" + board.Id + "' is defined twice";
        if (sec.Error.empty()) {
            boardIndex.emplace(board.Id, static_cast<int>(FBoards.size()));
            FBoards.push_back(std::move(board));
        }
    }

    std::map<std::string, int, std::less<>> gameIndex;
    for (TSection& sec : sections) {
        if (!sec.IsGame || !sec.Error.empty())
            continue;
        TGameEntry game;
        game.Name = sec.Id;
        bool hasBoard = false;
        for (size_t k = 0; k < sec.Keys.size() && sec.Error.empty(); ++k) {
            const auto& [key, value] = sec.Keys[k];
            const std::string at = At(sec.KeyLines[k]);
            if (key == "parent") {
                game.Parent = value;
            } else if (key == "title") {
                game.Title = value;
            } else if (key == "year") {
                game.Year = value;
            } else if (key == "manufacturer") {
                game.Manufacturer = value;
            } else if (key == "board") {
                auto it = boardIndex.find(value);
                if (it == boardIndex.end())
                    sec.Error = at + "unknown board '" + value + "'";
                else
                    game.Board = it->second, hasBoard = true;
            } else if (key == "default") {
                uint32_t song = 0;
                if (!ParseUnsigned(value, 10, song) || song > 0xFFFF)
                    sec.Error = at + "the default song must be a number from 0 to 65535";
                game.DefaultSong = static_cast<int>(song);
            } else if (key == "music") {
                if (value == "files")
                    game.Layout = TMusicLayout::Files;
                else if (value == "tracks")
                    game.Layout = TMusicLayout::Tracks;
                else
                    sec.Error = at + "music must be 'files' or 'tracks'";
            } else if (key == "rom") {
                // name, size, crc32 [, song]
                std::vector<std::string_view> fields;
                std::string_view rest = value;
                for (;;) {
                    size_t comma = rest.find(',');
                    fields.push_back(Trim(rest.substr(0, comma)));
                    if (comma == std::string_view::npos)
                        break;
                    rest.remove_prefix(comma + 1);
                }
                TRomFile rom;
                if (fields.size() < 3 || fields.size() > 4 || fields[0].empty())
                    sec.Error = at + "a ROM file needs 'name, size, crc32' and optionally ', song'";
                else if (!ParseUnsigned(fields[1], 10, rom.Size))
                    sec.Error = at + "the size of '" + std::string(fields[0]) + "' is not a number";
                else if (!ParseUnsigned(fields[2], 16, rom.Crc))
                    sec.Error = at + "the CRC-32 of '" + std::string(fields[0]) + "' is not a hex number";
                else if (fields.size() == 4 && fields[3] != "song")
                    sec.Error = at + "the fourth field of a ROM file can only be 'song'";
                rom.Name = std::string(fields[0]);
                rom.Song = fields.size() == 4;
                if (game.Roms.size() >= 0xFFFF)
                    sec.Error = at + "too many ROM files";
                game.Roms.push_back(std::move(rom));
            } else {
                sec.Error = at + "unknown key '" + key + "'";
            }
        }
        uint64_t romBytes = 0;
        for (const TRomFile& rom : game.Roms)
            romBytes += rom.Size;
        if (sec.Error.empty() && romBytes > MaxGameRomBytes)
            sec.Error = At(sec.Line) + "the ROM files of game '" + game.Name + "' add up to " +
                        std::to_string(romBytes) + " bytes, more than the " + MiB(MaxGameRomBytes) +
                        " a game may have";
        if (sec.Error.empty() && !hasBoard)
            sec.Error = At(sec.Line) + "game '" + game.Name + "' names no board";
        if (sec.Error.empty() && game.Parent == game.Name)
            sec.Error = At(sec.Line) + "game '" + game.Name + "' is its own parent";
        if (sec.Error.empty() && gameIndex.count(game.Name))
            sec.Error = At(sec.Line) + "game '" + game.Name + "' is defined twice";
        // The interface packs a game number into 16 bits beside a file number.
        if (sec.Error.empty() && FGames.size() >= 0xFFFF)
            sec.Error = At(sec.Line) + "more games than the engine can number";
        if (sec.Error.empty()) {
            gameIndex.emplace(game.Name, static_cast<int>(FGames.size()));
            FGames.push_back(std::move(game));
            sources.push_back(sec.Source);
        }
    }

    // A clone whose parent is unknown or itself a clone cannot be loaded; drop it. Every game is
    // judged against the entries as read, before any is moved, so that the order does not matter.
    std::vector<bool> keep(FGames.size(), true);
    for (size_t i = 0; i < FGames.size(); ++i) {
        const TGameEntry& game = FGames[i];
        if (game.Parent.empty())
            continue;
        auto it = gameIndex.find(game.Parent);
        if (it == gameIndex.end() || !FGames[it->second].Parent.empty()) {
            keep[i] = false;
            messages.push_back(from(sources[i]) + "game '" + game.Name + "' skipped: its parent '" +
                               game.Parent + "' is not a parent set of the catalogue");
        }
    }
    std::vector<TGameEntry> kept;
    for (size_t i = 0; i < FGames.size(); ++i)
        if (keep[i])
            kept.push_back(std::move(FGames[i]));
    FGames = std::move(kept);

    for (const TSection& sec : sections)
        if (!sec.Error.empty())
            messages.push_back(from(sec.Source) + (sec.IsGame ? "game" : "section") + std::string(" '") +
                               sec.Id + "' skipped: " + sec.Error);
}
