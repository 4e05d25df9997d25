// TWavNamer: answers the engine's request for the next WAV file's path (event 11).
#pragma once

#include "PlayerState.h"
#include "Settings.h"
#include "TEngine.h"
#include "TROMList.h"
#include "TWavNaming.h"

#include <vector>

// The engine asks on the thread that starts the song, which is the GUI thread for every song start
// the program makes, so the player's state is read as it stands.
class TWavNamer : public TWavNaming
{
public:
    TWavNamer(TEngine& engine, const TPlayerState& state, const TSettings& settings,
              const std::vector<TROMList>& romList, const QString& appDir);

    // The full path for the song that starts now.
    QString NextWavPath();
    void WriteWavPath(char* buffer) override;

private:
    TEngine& FEngine;
    const TPlayerState& FState;
    const TSettings& FSettings;
    const std::vector<TROMList>& FRomList;
    QString FAppDir;
};
