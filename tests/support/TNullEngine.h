// TNullEngine: an engine that does nothing and knows nothing, for benchmarks and fuzz targets to
// derive from and answer only what they need.
#pragma once

#include "TEngine.h"

// Gives each engine operation an empty body or a fixed answer and keeps no state. The handler
// passed to Init is dropped, so no events come from here. ReloadCatalogue asks the virtual
// NumGames, so a derived class that overrides the count gets a matching reload result.
class TNullEngine : public TEngine
{
public:
    int Init(TEngineEventHandler*) override { return 0; }
    void Shutdown() override {}

    void LoadGame(int) override {}
    void StartSong(int) override {}
    void Stop() override {}
    void Resume() override {}
    void Idle() override {}
    int ReloadCatalogue() override { return NumGames(); }

    void SetSampleRate(int) override {}
    void SetStartSong(int) override {}
    void SetWavLog(bool) override {}
    void SetNormalize(bool) override {}
    void SetKeepNormalize(bool) override {}
    void SetFixedVolume(int) override {}
    void SetFadeVolume(int) override {}
    void SetStereoMix(int) override {}
    void SetChannelLevel(int, int, int) override {}

    QString Version() override { return {}; }
    int NumGames() override { return 0; }
    TEngineGame GameInfo(int) override { return {}; }
    TEngineRomFile RomFile(int, int) override { return {}; }
    int NumStreams(int) override { return 0; }
    int NumChannels(int) override { return 0; }
    QString ChannelName(int, int) override { return {}; }
    int DefaultLevel(int, int) override { return 0; }

    // Here -1 means no current game, since 0 is a valid index.
    int CurGame() override { return -1; }
    int MaxSong() override { return 0; }
    int NormalizeGain() override { return 100; }
    bool IdleResting() override { return false; }

    // The buffer is left untouched, without even a terminator.
    void AnswerRomPath(char*) override {}
    void AnswerWavPath(char*) override {}
};
