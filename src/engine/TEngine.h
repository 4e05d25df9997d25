// TEngine: the sound engine as the player sees it, every operation by name. Only the binding to
// the engine library (M1Engine) knows the codes of its C interface.
#pragma once

#include <QString>

#include <cstddef>

// The size of the buffer of the engine's requests for a ROM file's path and a WAV file's path.
inline constexpr std::size_t EnginePathBufferSize = 4096;

// Receives the engine's events. Which thread calls it is the engine's choice (see OnEngineEvent).
class TEngineEventHandler
{
public:
    virtual ~TEngineEventHandler() = default;
    // May run on any thread: the GUI thread, the idle thread or a thread of the engine's own.
    virtual int OnEngineEvent(int event, void* data, int value) = 0;
};

// One game of the engine's catalogue.
struct TEngineGame
{
    QString RomName;
    QString Parent; // the parent set's name; empty for a parent
    QString Title;
    QString Year;
    QString Maker;
    QString System;   // of the game's board
    QString Hardware; // of the game's board
    bool HasParent = false;
    int NumRoms = 0;
    int DefaultSong = 0;

    bool operator==(const TEngineGame&) const = default;
};

// One file of a game's ROM set.
struct TEngineRomFile
{
    QString FileName;
    int CRC = 0;
    int FileSize = 0;

    bool operator==(const TEngineRomFile&) const = default;
};

class TEngine
{
public:
    virtual ~TEngine() = default;

    // Starts the engine; its events go to handler from then on until Shutdown. The options set
    // before (sample rate, fixed volume, WAV logging, stereo mix) are the ones it starts with.
    virtual int Init(TEngineEventHandler* handler) = 0;
    virtual void Shutdown() = 0;

    // Commands. Idle may run on any thread (the idle thread sends it).
    virtual void LoadGame(int game) = 0; // and start its default song
    virtual void StartSong(int song) = 0;
    virtual void Stop() = 0;   // the output stops; the song keeps its place
    virtual void Resume() = 0; // the output goes on
    virtual void Idle() = 0;
    // Reads the catalogue files again; returns the number of games.
    virtual int ReloadCatalogue() = 0;

    // Options.
    virtual void SetSampleRate(int rate) = 0; // read by Init only
    virtual void SetStartSong(int song) = 0;  // the song the next load starts with
    virtual void SetWavLog(bool on) = 0;
    virtual void SetNormalize(bool on) = 0;
    virtual void SetKeepNormalize(bool keep) = 0; // false: the gain starts over at each song
    virtual void SetFixedVolume(int percent) = 0;
    virtual void SetFadeVolume(int percent) = 0;
    virtual void SetStereoMix(int percent) = 0;                           // 0 stereo, 100 mono
    virtual void SetChannelLevel(int stream, int channel, int level) = 0; // level 0..255

    // The catalogue.
    virtual QString Version() = 0;
    virtual int NumGames() = 0;
    virtual TEngineGame GameInfo(int game) = 0;
    virtual TEngineRomFile RomFile(int game, int file) = 0;
    virtual int NumStreams(int game) = 0;
    virtual int NumChannels(int stream) = 0;
    virtual QString ChannelName(int stream, int channel) = 0;
    virtual int DefaultLevel(int stream, int channel) = 0;

    // The loaded game and the output.
    virtual int CurGame() = 0; // -1 when none
    virtual int MaxSong() = 0;
    virtual int NormalizeGain() = 0; // percent, 100 = unity
    // True when Idle has nothing to do until the next command. May run on any thread.
    virtual bool IdleResting() = 0;

    // The answers to the engine's requests for a ROM file's path and a WAV file's path: buffer is
    // the request's own buffer, which the handler has filled.
    virtual void AnswerRomPath(char* buffer) = 0;
    virtual void AnswerWavPath(char* buffer) = 0;
};
