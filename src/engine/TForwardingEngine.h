// TForwardingEngine: an engine that hands every call to another; a layer overrides what it adds.
#pragma once

#include "TEngine.h"

// Lets a derived layer change single engine calls while the rest pass straight through with
// arguments and results untouched. TIdleWakingEngine works this way: its StartSong calls
// FEngine.StartSong and then wakes the idle thread, while its Stop is the one inherited from here.
// Layers can be stacked, since each is itself a TEngine. No playing state is kept here, so every
// answer is the wrapped engine's at that moment.
class TForwardingEngine : public TEngine
{
public:
    // The engine is referenced, not owned: it must outlive this object.
    explicit TForwardingEngine(TEngine& engine) : FEngine(engine) {}

    // The handler goes to the wrapped engine itself, so events sent to it do not pass through this
    // layer.
    int Init(TEngineEventHandler* handler) override { return FEngine.Init(handler); }
    void Shutdown() override { FEngine.Shutdown(); }

    void LoadGame(int game) override { FEngine.LoadGame(game); }
    void StartSong(int song) override { FEngine.StartSong(song); }
    void Stop() override { FEngine.Stop(); }
    void Resume() override { FEngine.Resume(); }
    void Idle() override { FEngine.Idle(); }
    int ReloadCatalogue() override { return FEngine.ReloadCatalogue(); }

    void SetSampleRate(int rate) override { FEngine.SetSampleRate(rate); }
    void SetStartSong(int song) override { FEngine.SetStartSong(song); }
    void SetWavLog(bool on) override { FEngine.SetWavLog(on); }
    void SetNormalize(bool on) override { FEngine.SetNormalize(on); }
    void SetKeepNormalize(bool keep) override { FEngine.SetKeepNormalize(keep); }
    void SetFixedVolume(int percent) override { FEngine.SetFixedVolume(percent); }
    void SetFadeVolume(int percent) override { FEngine.SetFadeVolume(percent); }
    void SetStereoMix(int percent) override { FEngine.SetStereoMix(percent); }
    void SetChannelLevel(int stream, int channel, int level) override
    {
        FEngine.SetChannelLevel(stream, channel, level);
    }

    QString Version() override { return FEngine.Version(); }
    int NumGames() override { return FEngine.NumGames(); }
    TEngineGame GameInfo(int game) override { return FEngine.GameInfo(game); }
    TEngineRomFile RomFile(int game, int file) override { return FEngine.RomFile(game, file); }
    int NumStreams(int game) override { return FEngine.NumStreams(game); }
    int NumChannels(int stream) override { return FEngine.NumChannels(stream); }
    QString ChannelName(int stream, int channel) override { return FEngine.ChannelName(stream, channel); }
    int DefaultLevel(int stream, int channel) override { return FEngine.DefaultLevel(stream, channel); }

    int CurGame() override { return FEngine.CurGame(); }
    int MaxSong() override { return FEngine.MaxSong(); }
    int NormalizeGain() override { return FEngine.NormalizeGain(); }
    bool IdleResting() override { return FEngine.IdleResting(); }

    void AnswerRomPath(char* buffer) override { FEngine.AnswerRomPath(buffer); }
    void AnswerWavPath(char* buffer) override { FEngine.AnswerWavPath(buffer); }

protected:
    // An override reaches the wrapped engine through this; calling its own name unqualified would
    // recurse without end.
    TEngine& FEngine;
};
