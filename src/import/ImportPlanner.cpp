// ImportPlanner: reading, identifying and grouping the music files of one folder.
#include "ImportPlanner.h"

#include "M3uPlaylist.h"
#include "MusicProbe.h"
#include "SafeFile.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <zlib.h>

namespace {

// Turns the files of one folder into planned games in two passes. PlanFolder first parses the
// playlists and merges their entries, then reads the music files, identifies them by CRC-32 and
// size, and sets aside those that fail, are in a catalogue already or were met before. A new
// multi-track file becomes its own game through MultiTrackGame; new single-song files are
// collected and go to FolderGame together at the end. RunFiles belongs to the caller, so
// duplicates are also found across folders planned with the same context.
bool IsPlaylistName(const QString& path)
{
    return path.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

// Cuts after whichever separator comes last, because a playlist may hold Windows paths. With
// neither present both searches give -1, so mid(0) returns the whole name.
QString BaseName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Drops just the last suffix: "01. Intro.vgm" gives "01. Intro".
QString StemOf(const QString& path)
{
    return QFileInfo(BaseName(path)).completeBaseName();
}

uint32_t Crc32Of(const QByteArray& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.constData());
    qsizetype left = bytes.size();
    while (left > 0) {
        // zlib takes the length as uInt, which may be narrower than qsizetype, so large data goes
        // in chunks of 1 GiB. Passing the running crc back in gives the same result as one call
        // over all the bytes.
        const uInt chunk = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

// The playlist entries of a folder, the longest playlist first: it gives the order, and the
// others only what it lacks.
struct TPlaylists
{
    // Merged by PlanFolder; no two entries share both file name and track.
    std::vector<TM3uEntry> Entries;
    QString Game;

    // Folder parts and case are ignored in the match. The pointers refer into Entries, so that
    // vector must not change while they are in use. A multi-track file usually gets several
    // entries, one per track.
    std::vector<const TM3uEntry*> For(const QString& fileName) const
    {
        std::vector<const TM3uEntry*> found;
        for (const TM3uEntry& e : Entries)
            if (BaseName(e.File).compare(fileName, Qt::CaseInsensitive) == 0)
                found.push_back(&e);
        return found;
    }
};

// Lays a playlist entry over what the file itself says. Values the entry lacks (empty title, times
// of zero or below, a negative fade) leave the song's own values in place.
void ApplyEntry(const TM3uEntry& entry, TTrackListSong& song)
{
    if (!entry.Title.isEmpty())
        song.Title = entry.Title;
    if (entry.LengthMs > 0)
        song.LengthMs = entry.LengthMs;
    if (entry.Loops) {
        song.Loops = true;
        // A loop time is taken over just when the entry gives no total length; otherwise the
        // length set above decides.
        if (entry.LengthMs <= 0 && entry.LoopMs > 0)
            song.LoopMs = entry.LoopMs;
    } else if (entry.LengthMs > 0 && entry.FadeMs < 0 && !song.Loops) {
        // The playlist's length replaced the file's, so a fade from the file's own tags no longer
        // belongs to it. Songs that loop keep their fade.
        song.FadeMs = 0;
    }
    // Comes last so that an explicit fade, even 0, wins over the value set above.
    if (entry.FadeMs >= 0)
        song.FadeMs = entry.FadeMs;
}

// songNo is the track index in a multi-track file, or the position of the file in a folder game.
TTrackListSong SongOf(int songNo, const TSongInfo& info)
{
    TTrackListSong song;
    song.SongNo = songNo;
    song.Title = info.Title;
    song.LengthMs = info.LengthMs;
    song.IntroMs = info.IntroMs;
    song.LoopMs = info.LoopMs;
    song.FadeMs = info.FadeMs;
    song.Loops = info.Loops;
    return song;
}

void AddChips(QStringList& chips, const QStringList& more)
{
    for (const QString& chip : more)
        if (!chips.contains(chip))
            chips << chip;
}

TGamePlan MultiTrackGame(TPlannedFile file, const TPlaylists& playlists, const QString& folder)
{
    TGamePlan game;
    // Refers into file, which is why file is moved into the game as the very last step.
    const TMusicInfo& info = file.Info;
    const QString name = BaseName(file.Path);
    game.Title = !info.Game.isEmpty() ? info.Game : !playlists.Game.isEmpty() ? playlists.Game : StemOf(name);
    game.Folder = folder;
    game.Tracks = true;
    game.DefaultSong = info.DefaultTrack;
    game.System = info.System;
    game.Chips = info.Chips;
    game.Year = info.Year;
    game.Maker = info.Maker;
    game.Formats = FormatName(info.Format);
    const int count = static_cast<int>(info.Tracks.size());
    const std::vector<const TM3uEntry*> entries = playlists.For(name);
    for (const TM3uEntry* entry : entries) {
        // The track is used as an index below. Entries without a track number or past the end of
        // the file are passed over.
        if (entry->Track < 0 || entry->Track >= count)
            continue;
        TTrackListSong song = SongOf(entry->Track, info.Tracks[static_cast<size_t>(entry->Track)]);
        ApplyEntry(*entry, song);
        game.Songs.push_back(song);
    }
    // Without a usable playlist entry the file's own play order counts, and without that its
    // tracks in number order. The indices in info.Playlist must lie in 0..count-1.
    if (game.Songs.empty()) {
        std::vector<int> order = info.Playlist;
        if (order.empty())
            for (int i = 0; i < count; ++i)
                order.push_back(i);
        for (const int track : order)
            game.Songs.push_back(SongOf(track, info.Tracks[static_cast<size_t>(track)]));
    }
    game.Files.push_back(std::move(file));
    return game;
}

// Makes one game of single-song files. Songs and Files stay parallel: song i plays Files[i]. Every
// file must have at least one track, since its front() is read.
TGamePlan FolderGame(std::vector<TPlannedFile> files, const TPlaylists& playlists, const QString& folder)
{
    TGamePlan game;
    game.Folder = folder;
    // Order: as the playlist lists them, then the rest by name.
    std::stable_sort(files.begin(), files.end(), [](const TPlannedFile& a, const TPlannedFile& b) {
        return NaturalLess(BaseName(a.Path), BaseName(b.Path));
    });
    std::vector<TPlannedFile> ordered;
    // A file leaves the list once it is placed, so a repeated entry finds nothing and the first
    // mention decides. With files a, b, c and the playlist b, a, b the order becomes b, a, c.
    for (const TM3uEntry& entry : playlists.Entries) {
        const QString wanted = BaseName(entry.File);
        auto it = std::find_if(files.begin(), files.end(), [&](const TPlannedFile& f) {
            return BaseName(f.Path).compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (it != files.end()) {
            ordered.push_back(std::move(*it));
            // The moved-from element must go at once, or later searches would compare its emptied
            // path. Erasing keeps the rest in name order for the loop below.
            files.erase(it);
        }
    }
    for (TPlannedFile& f : files)
        ordered.push_back(std::move(f));

    std::map<QString, int> gameNames;
    QStringList formats;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const TPlannedFile& file = ordered[i];
        const TMusicInfo& info = file.Info;
        TTrackListSong song = SongOf(static_cast<int>(i), info.Tracks.front());
        if (song.Title.isEmpty())
            song.Title = StemOf(file.Path);
        for (const TM3uEntry* entry : playlists.For(BaseName(file.Path)))
            ApplyEntry(*entry, song);
        game.Songs.push_back(song);
        if (!info.Game.isEmpty())
            ++gameNames[info.Game];
        // System, year and maker come from the first file in song order that has them.
        if (game.System.isEmpty())
            game.System = info.System;
        if (game.Year.isEmpty())
            game.Year = info.Year;
        if (game.Maker.isEmpty())
            game.Maker = info.Maker;
        AddChips(game.Chips, info.Chips);
        if (!formats.contains(FormatName(info.Format)))
            formats << FormatName(info.Format);
    }
    // The title most of the files carry; a stray one from another game does not win.
    int best = 0;
    // The map is sorted by name and the comparison is strict, so on a tie the alphabetically first
    // title wins, whatever the file order.
    for (const auto& [name, count] : gameNames)
        if (count > best)
            best = count, game.Title = name;
    // No file names a game: the playlist's title is next, then the folder's name.
    if (game.Title.isEmpty())
        game.Title = !playlists.Game.isEmpty() ? playlists.Game : BaseName(folder);
    game.Formats = formats.join(QStringLiteral(", "));
    game.Files = std::move(ordered);
    return game;
}

} // namespace

// Walks both names in step, comparing digit runs as numbers and other characters without case. For
// "track2" and "track10" the runs have lengths 1 and 2, so "track2" comes first.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare by value without converting: strip leading zeros, then length, then digits.
            qsizetype si = i, sj = j;
            // The last digit is kept, so "000" becomes "0" and not an empty run.
            while (si + 1 < ei && a[si] == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b[sj] == QLatin1Char('0'))
                ++sj;
            // Without leading zeros the longer run is the larger number. No conversion means that
            // no run is too long to compare.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0)
                return c < 0;
            // Equal values may differ in length, as "01" and "1" do, so each side jumps to the end
            // of its own run.
            i = ei, j = ej;
            continue;
        }
        const QChar ca = a[i].toLower(), cb = b[j].toLower();
        if (ca != cb)
            return ca < cb;
        ++i, ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Names equal so far, such as "01" and "1" or "A" and "a", still get a fixed order; only
    // identical names compare as equal.
    return a < b;
}

TFolderPlan PlanFolder(const TWalkedFolder& folder, TPlanContext& context)
{
    TFolderPlan plan;
    // Cancel may be null, which means the run cannot be cancelled.
    const auto cancelled = [&] { return context.Cancel && context.Cancel->load(); };
    const auto done = [&] {
        // Calling an empty std::function would throw, so FileDone may be left unset.
        if (context.FileDone)
            context.FileDone();
    };

    // Playlists first, so that every music file can be matched with its entries.
    std::vector<TM3uPlaylist> lists;
    for (const QString& path : folder.Files) {
        if (!IsPlaylistName(path))
            continue;
        const TFileRead read = ReadRegularFile(path, MaxPlaylistBytes);
        if (!read.IsOk())
            plan.Skipped.push_back({path, read.Status == TFileRead::TStatus::TooLarge
                                              ? QStringLiteral("a playlist larger than 1 MB")
                                              : read.Error});
        else
            lists.push_back(ParseM3u(read.Bytes));
        done();
    }
    // Stable, so playlists of equal length keep the order of folder.Files.
    std::stable_sort(lists.begin(), lists.end(), [](const TM3uPlaylist& a, const TM3uPlaylist& b) {
        return a.Entries.size() > b.Entries.size();
    });
    TPlaylists playlists;
    for (const TM3uPlaylist& list : lists) {
        if (playlists.Game.isEmpty())
            playlists.Game = list.Game;
        for (const TM3uEntry& entry : list.Entries) {
            // The track is part of the comparison: the same file with another track is a separate
            // song and must stay.
            const bool seen =
                std::any_of(playlists.Entries.begin(), playlists.Entries.end(), [&](const TM3uEntry& e) {
                    return e.Track == entry.Track &&
                           BaseName(e.File).compare(BaseName(entry.File), Qt::CaseInsensitive) == 0;
                });
            if (!seen)
                playlists.Entries.push_back(entry);
        }
    }

    std::vector<TPlannedFile> singles;
    for (const QString& path : folder.Files) {
        // Cancelling stops before the next file is read. What was planned so far is still
        // returned, including the single files gathered until then.
        if (cancelled())
            break;
        if (IsPlaylistName(path))
            continue;
        const TFileRead read = ReadRegularFile(path, MaxMusicFileBytes);
        if (!read.IsOk()) {
            plan.Skipped.push_back({path, read.Status == TFileRead::TStatus::TooLarge
                                              ? QStringLiteral("larger than 64 MB")
                                              : read.Error});
            done();
            continue;
        }
        TMusicProbe probe = ProbeMusic(read.Bytes);
        if (!probe.IsOk()) {
            plan.Skipped.push_back({path, probe.Error});
            done();
            continue;
        }
        // Only what identifies the file is kept: its bytes are read again as it goes into its set.
        TPlannedFile file{path, read.Bytes.size(), Crc32Of(read.Bytes), std::move(probe.Info)};
        // Size goes in the upper half and CRC in the lower: size 0x100 with CRC 0x12345678 gives
        // 0x10012345678. Both must agree for two files to count as the same.
        const quint64 key = TKnownCatalogue::FileKey(file.Crc, static_cast<uint32_t>(file.Size));
        // Checked before RunFiles, so each copy of a catalogued file is reported with its set and
        // not as a duplicate within this import.
        if (const auto it = context.Known.Files.constFind(key); it != context.Known.Files.constEnd()) {
            plan.Known.push_back({path, it.value()});
            done();
            continue;
        }
        if (const auto it = context.RunFiles.constFind(key); it != context.RunFiles.constEnd()) {
            plan.Skipped.push_back({path, QStringLiteral("the same music as %1").arg(it.value())});
            done();
            continue;
        }
        // Entered only after reading and probing succeeded, so a rejected file is not named as the
        // original of a later one.
        context.RunFiles.insert(key, path);
        if (IsMultiTrack(file.Info.Format))
            plan.Games.push_back(MultiTrackGame(std::move(file), playlists, folder.Path));
        else
            singles.push_back(std::move(file));
        done();
    }
    // Without this check a folder with no single-song files would yield a game without songs.
    if (!singles.empty())
        plan.Games.push_back(FolderGame(std::move(singles), playlists, folder.Path));
    return plan;
}
