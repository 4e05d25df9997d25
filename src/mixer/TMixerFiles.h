// TMixerFiles: the mixer folder on disk, the game files in it and default.cfg.
#pragma once

#include "TMixerGame.h"
#include "TMixerMessages.h"
#include "TMixerState.h"

#include <QString>

class TMixerFiles
{
public:
    // folder is AppDir + "m1cfg".
    TMixerFiles(const QString& folder, TMixerMessages& messages);

    // Fills DefMixers from default.cfg; a missing file gives no entries.
    void LoadDefaultMixers(TMixerState& state);
    // Fills SavedMixer from the game's file; a missing file gives no entries. Nothing for no game.
    void LoadMixerFile(const TMixerGame& game, TMixerState& state);
    // Writes the game's file from MixerRows, or deletes it when every row is at its defaults.
    // Nothing for no game. A failure is reported once and never stops the caller.
    void SaveMixerFile(const TMixerGame& game, const TMixerState& state);

    // The game's file, or empty when the ROM set name cannot name a file inside the folder.
    QString GameFilePath(const QString& romName) const;
    QString DefaultFilePath() const;

private:
    // The bytes of an existing file; false (with the error shown) when it exists but cannot be read.
    bool ReadFile(const QString& path, QByteArray& bytes);

    QString FFolder;
    TMixerMessages& FMessages;
};
