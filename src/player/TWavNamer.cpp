// TWavNamer: the WAV file's path from the loaded game, the song and the user's naming settings.
#include "TWavNamer.h"

#include "WavFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

TWavNamer::TWavNamer(TEngine& engine, const TPlayerState& state, const TSettings& settings,
                     const std::vector<TROMList>& romList, const QString& appDir)
    : FEngine(engine), FState(state), FSettings(settings), FRomList(romList), FAppDir(appDir)
{
}

QString TWavNamer::NextWavPath()
{
    return WavFilePath(FAppDir, FSettings.WavPath, NextWavName());
}

QString TWavNamer::NextWavName()
{
    const int game = FEngine.CurGame();
    QString name;
    if (FSettings.UserWavFileName && FState.HasList) {
        TWavNameFields fields;
        if (game >= 0 && static_cast<std::size_t>(game) < FRomList.size()) {
            fields.RomName = FRomList[static_cast<std::size_t>(game)].RomName;
            fields.Title = FRomList[static_cast<std::size_t>(game)].Title;
        }
        fields.CurSong = FState.CurSong;
        fields.SongTitle = FState.SongTitle;
        fields.CurListIndex = FState.CurListIndex;
        fields.TrackList = &FState.TrackList;
        name = SchemeWavName(FSettings.WavFileNameFormat, fields);
    } else {
        name = FixedWavName(FEngine.GameInfo(game).RomName, FState.CurSong);
    }
    return name;
}

TWavNamer::~TWavNamer()
{
    ForgetUnusedClaim();
}

void TWavNamer::ForgetUnusedClaim()
{
    if (!FClaimed.isEmpty())
        RemoveEmptyFileOf(FClaimed, FClaimedId);
    FClaimed.clear();
}

QString TWavNamer::WriteWavPath(char* buffer)
{
    const std::lock_guard lock(FMutex);
    ForgetUnusedClaim();
    const QString name = NextWavName();
    const QString plain = WavFilePath(FAppDir, FSettings.WavPath, name);
    // The engine writes the file but makes no folders; a fresh WAV folder is made here so that the
    // first log of a new installation is not lost.
    QDir().mkpath(QFileInfo(plain).absolutePath());

    QString path;
    QString note;
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString candidate = number == 1 ? plain : WavFilePath(FAppDir, FSettings.WavPath, name, number);
        TFileId id;
        const int error = CreateEmptyNewFile(candidate, &id);
        if (error == EEXIST)
            continue;
        path = candidate;
        if (error == 0) {
            FClaimed = candidate;
            FClaimedId = id;
        }
        // Any other failure (no such folder, no right to write) is the engine's to report: it
        // cannot create the file either, and nothing is replaced.
        if (number > 1)
            note = WavNumberedNote(number, candidate, plain);
        break;
    }
    if (path.isEmpty()) {
        buffer[0] = 0;
        return WavNoFreeNameNote(plain);
    }
    const QByteArray bytes = QFile::encodeName(path);
    // A path too long for the engine's buffer is no name at all: the engine then says so and plays on.
    if (bytes.size() >= static_cast<qsizetype>(EnginePathBufferSize)) {
        ForgetUnusedClaim();
        buffer[0] = 0;
        return QString();
    }
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    return note;
}
