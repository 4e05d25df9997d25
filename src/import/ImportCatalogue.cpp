// ImportCatalogue: reading set names, boards and music files from catalogue texts, and writing
// new sections.
#include "ImportCatalogue.h"

#include "ImportText.h"

#include <QList>

namespace {

QByteArray Trimmed(const QByteArray& text)
{
    return text.trimmed();
}

// A text for one catalogue value: one line, no blanks at its ends.
QByteArray Value(const QString& text)
{
    return CleanMetaText(text, 200).toUtf8();
}

} // namespace

// The set name is lowered for SetNames but kept as written in Files, so a lookup in SetNames must
// lower its name first.
void TKnownCatalogue::AddGame(const TCatalogueGame& game)
{
    SetNames.insert(game.SetName.toLower());
    for (const TCatalogueRom& rom : game.Roms)
        Files.insert(FileKey(rom.Crc, rom.Size), game.SetName);
}

// The first board with an id wins; a later one with the same id is dropped, even if its system or
// hardware differs.
void TKnownCatalogue::AddBoard(const TCatalogueBoard& board)
{
    if (BoardIds.contains(board.Id))
        return;
    BoardIds.insert(board.Id);
    Boards.push_back(board);
}

// Both texts must match exactly, case included. The earliest board added is returned, or a null
// string if there is none.
QString TKnownCatalogue::FindBoard(const QString& system, const QString& hardware) const
{
    for (const TCatalogueBoard& board : Boards)
        if (board.System == system && board.Hardware == hardware)
            return board.Id;
    return QString();
}

// Each run of other characters becomes one underscore and trailing ones are cut: "Arcade Board
// (B)" gives imp_arcade_board_b, then imp_arcade_board_b_2 if that is taken. The id is not
// reserved here: until the board is added through AddBoard, a second call returns the same one.
QString TKnownCatalogue::NewBoardId(const QString& system) const
{
    QString slug;
    for (const QChar c : system.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            slug += c;
        else if (!slug.endsWith(QLatin1Char('_')))
            slug += QLatin1Char('_');
    }
    while (slug.endsWith(QLatin1Char('_')))
        slug.chop(1);
    const QString base = QStringLiteral("imp_") + (slug.isEmpty() ? QStringLiteral("board") : slug.left(40));
    QString id = base;
    for (int n = 2; BoardIds.contains(id); ++n)
        id = base + QLatin1Char('_') + QString::number(n);
    return id;
}

// Reads line by line, with `kind` telling which section the keys belong to; unknown sections, keys
// and malformed lines are passed over. What it finds is added to `known`, so several texts can be
// read into one catalogue.
void ReadKnownCatalogue(const QByteArray& text, TKnownCatalogue& known)
{
    enum class TKind
    {
        None,
        Game,
        Board
    } kind = TKind::None;
    TCatalogueBoard board;
    QString game;
    // A board's system and hardware follow its header, so it can be added only when the next
    // header or the end of the text closes its section.
    const auto endBoard = [&] {
        if (kind == TKind::Board && !board.Id.isEmpty())
            known.AddBoard(board);
    };
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        // The last line may lack its line break. Trimming also removes the carriage return of a
        // CRLF ending.
        if (end < 0)
            end = text.size();
        const QByteArray line = Trimmed(text.mid(at, end - at));
        at = end + 1;
        if (line.isEmpty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            endBoard();
            // Reset before the header is checked, so that the keys under a malformed or unknown
            // header are not credited to the section before it.
            kind = TKind::None;
            if (!line.endsWith(']'))
                continue;
            // Runs of blanks count as one, and exactly two words are accepted, so a name with a
            // blank in it is not read.
            const QList<QByteArray> words = line.mid(1, line.size() - 2).simplified().split(' ');
            if (words.size() != 2)
                continue;
            if (words[0] == "game") {
                kind = TKind::Game;
                game = QString::fromUtf8(words[1]);
                known.SetNames.insert(game.toLower());
            } else if (words[0] == "board") {
                kind = TKind::Board;
                board = TCatalogueBoard{QString::fromUtf8(words[1]), {}, {}};
            }
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = Trimmed(line.left(eq));
        const QByteArray value = Trimmed(line.mid(eq + 1));
        if (kind == TKind::Board && key == "system") {
            board.System = QString::fromUtf8(value);
        } else if (kind == TKind::Board && key == "hardware") {
            board.Hardware = QString::fromUtf8(value);
        } else if (kind == TKind::Game && key == "rom") {
            // Only the first three fields matter here: name, decimal size and hexadecimal CRC, as
            // in "a.bin, 65536, 0x1a2b3c4d, song". The name is not used, because files are
            // recognised by their content.
            const QList<QByteArray> fields = value.split(',');
            if (fields.size() < 3)
                continue;
            bool sizeOk = false, crcOk = false;
            const uint size = Trimmed(fields[1]).toUInt(&sizeOk, 10);
            QByteArray crcText = Trimmed(fields[2]);
            if (crcText.startsWith("0x") || crcText.startsWith("0X"))
                crcText = crcText.mid(2);
            const uint crc = crcText.toUInt(&crcOk, 16);
            // toUInt also fails on a number beyond 32 bits, so such a line is left out, as is one
            // with a CRC of zero.
            if (sizeOk && crcOk && crc != 0)
                known.Files.insert(TKnownCatalogue::FileKey(crc, size), game);
        }
    }
    endBoard();
}

// The text can be appended to a catalogue: each section starts with a line break, which also ends
// an unfinished last line. Ids, set names and file names are written as given, so they must
// already suit ReadKnownCatalogue: no blanks in the first two, no commas in the last.
QByteArray MakeCatalogueSections(const std::vector<TCatalogueBoard>& boards,
                                 const std::vector<TCatalogueGame>& games)
{
    QByteArray out;
    for (const TCatalogueBoard& board : boards) {
        out += "\n[board " + board.Id.toUtf8() + "]\n";
        out += "system = " + Value(board.System) + "\n";
        out += "hardware = " + Value(board.Hardware) + "\n";
    }
    for (const TCatalogueGame& game : games) {
        out += "\n[game " + game.SetName.toUtf8() + "]\n";
        out += "title = " + Value(game.Title) + "\n";
        if (!game.Year.isEmpty())
            out += "year = " + Value(game.Year) + "\n";
        if (!game.Maker.isEmpty())
            out += "manufacturer = " + Value(game.Maker) + "\n";
        out += "board = " + game.Board.toUtf8() + "\n";
        out += "default = " + QByteArray::number(game.DefaultSong) + "\n";
        out += game.Tracks ? "music = tracks\n" : "music = files\n";
        // The CRC is padded to eight digits, so 0x1a2b is written as 00001a2b.
        for (const TCatalogueRom& rom : game.Roms)
            out += "rom = " + rom.Name.toUtf8() + ", " + QByteArray::number(rom.Size) + ", " +
                   QByteArray::number(rom.Crc, 16).rightJustified(8, '0') + ", song\n";
    }
    return out;
}

// Every line starts with "#", so ReadKnownCatalogue passes over the head.
QByteArray UserCatalogueHead()
{
    return "# m1games.user.txt: games added by Ostrel's music import, in the format of m1games.txt.\n"
           "# The engine reads this file after m1games.txt; a set name found in both is reported\n"
           "# once and the entry of m1games.txt is kept. Edit it like m1games.txt.\n";
}
