// WavFileName: the names of the WAV files that logging writes, by the fixed form or the user's scheme.
#pragma once

#include "TTrackList.h"

#include <QByteArray>
#include <QString>

// What the user's scheme draws on for one song.
struct TWavNameFields
{
    QString RomName; // the set name of the game the engine has loaded
    QString Title;   // its catalogue title
    int CurSong = -1;
    QString SongTitle; // empty when the song has no track list entry
    int CurListIndex = -1;
    const TTrackListEntries* TrackList = nullptr;
};

// Characters no file name may carry, whatever the system: each becomes "_".
QString ReplaceForbiddenNameCharacters(QString name);

// The user's scheme with its placeholders replaced, in order (%ZIP, %GDSC, %TNUM, %SDSC, %ORDR;
// case-sensitive), the forbidden characters replaced and cut to WavNameCharacters characters.
QString SchemeWavName(const QString& scheme, const TWavNameFields& fields);

// The fixed form "<set>-<song, at least three digits>".
QString FixedWavName(const QString& romName, int song);

// The full path of the file: the folder is taken relative to appDir unless it is absolute.
// The name is cut further where its bytes on disk would not fit one file name. A number from 2 on
// goes before the extension as " (2)", " (3)", ..., for a name that is already taken; the cut
// then makes room for it too.
QString WavFilePath(const QString& appDir, const QString& wavFolder, const QString& name, int number = 1);

// The note shown when the recording had to take a number: the number, the name in use and the new one.
QString WavNumberedNote(int number, const QString& newPath, const QString& takenPath);
// The note when every numbered name up to the last one tried is taken: the song is not logged.
QString WavNoFreeNameNote(const QString& takenPath);

// The longest name a scheme gives, in characters; ".wav" comes after it.
inline constexpr int WavNameCharacters = 250;
