// TWavNamer: answers the engine's request for the next WAV file's path (event 11).
#pragma once

#include "PlayerState.h"
#include "SafeFile.h"
#include "Settings.h"
#include "TEngine.h"
#include "TROMList.h"
#include "TWavNaming.h"

#include <mutex>
#include <vector>

// The engine asks on the thread that starts the song, which is the GUI thread for every song start
// the program makes, so the player's state is read as it stands.
class TWavNamer : public TWavNaming
{
public:
    TWavNamer(TEngine& engine, const TPlayerState& state, const TSettings& settings,
              const std::vector<TROMList>& romList, const QString& appDir);
    ~TWavNamer() override;

    // The most numbered names tried for one song before it goes unrecorded.
    static constexpr int MaxNumber = 9999;

    // The full path for the song that starts now, by the naming rules alone.
    QString NextWavPath();
    // What the engine is given: that path or, when anything holds that name, the first free
    // numbered one, claimed at once as an empty file so that nothing else can take it before the
    // engine opens it (another instance logging the same song, a file copied in meanwhile). An
    // existing file is never replaced. Returns the note for the user when a number was needed.
    QString WriteWavPath(char* buffer) override;

private:
    TEngine& FEngine;
    const TPlayerState& FState;
    const TSettings& FSettings;
    const std::vector<TROMList>& FRomList;
    QString FAppDir;

    // The file name by the rules, without its folder and extension.
    QString NextWavName();
    // The name claimed last; removed at the next request if the engine never wrote to it (another
    // song started before it opened the file).
    void ForgetUnusedClaim();
    std::mutex FMutex;
    QString FClaimed;
    TFileId FClaimedId;
};
