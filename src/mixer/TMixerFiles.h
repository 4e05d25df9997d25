// TMixerFiles: the mixer folder on disk, the game files in it and default.cfg.
#pragma once

#include "TMixerGame.h"
#include "TMixerMessages.h"
#include "TMixerState.h"
#include "TextEncoding.h"

#include <QString>

class TMixerFiles
{
public:
    // folder is AppDir + "m1cfg"; lines that are not UTF-8 are read in codePage.
    TMixerFiles(const QString& folder, TMixerMessages& messages, TCodePage codePage);

    // The largest mixer file we read; ours hold at most 16 short lines.
    static constexpr qint64 FileLimit = 1024 * 1024;

    // Fills DefMixers from default.cfg; a missing file gives no entries.
    void LoadDefaultMixers(TMixerState& state);
    // Fills SavedMixer from the game's file; a missing file gives no entries. Nothing for no game.
    void LoadMixerFile(const TMixerGame& game, TMixerState& state);
    // Writes the game's file from MixerRows, or deletes it when every row is at its defaults.
    // Nothing for no game. A failure is reported once and never stops the caller.
    void SaveMixerFile(const TMixerGame& game, const TMixerState& state);
    // The same without a message: false with the reason in words. For the saves while the program
    // runs, which must not interrupt the user with a box at every retry.
    bool WriteMixerFile(const TMixerGame& game, const TMixerState& state, QString* error);

    // The game's file, or empty when the ROM set name cannot name a file inside the folder.
    QString GameFilePath(const QString& romName) const;
    QString DefaultFilePath() const;

private:
    // The bytes of an existing file; false when there is none, or (with the error shown) when it
    // is not a regular file, too large or cannot be read.
    bool ReadFile(const QString& path, QByteArray& bytes);

    QString FFolder;
    TMixerMessages& FMessages;
    TCodePage FCodePage;
};
