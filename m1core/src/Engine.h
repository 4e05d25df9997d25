// Engine: the state behind the eight m1snd_ functions, serialised by one lock that is never held
// while the player's callback runs.
#pragma once

#include "AudioSink.h"
#include "Catalogue.h"
#include "OutputStage.h"
#include "SongRenderer.h"
#include "WavWriter.h"
#include "m1snd.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Engine
{
public:
    // Every function below may be called from any thread.
    int Init(void* user, m1snd_callback_t callback);
    void Shutdown();
    int Run(int command, int arg);
    void SetOption(int option, int value);
    int GetInfoInt(int code, int arg);
    const char* GetInfoStr(int code, int arg);
    void SetInfoStr(int code, const char* text);
    void SetInfoInt(int code, int a, int b, int c);

private:
    struct TLoaded
    {
        std::vector<SongRenderer::TData> Songs; // music files, in catalogue order
        TMusicLayout Layout = TMusicLayout::Files;
        int MaxSong = -1;
        std::vector<std::string> VoiceNames;
    };

    int LoadGame(int game);
    int StartSong(int song);
    bool StartSongLocked(int song);
    void StopGameLocked();
    void OpenWavFile(unsigned serial);
    int Idle();
    std::string ReadGame(const TGameEntry& entry, const TGameEntry* parent, const std::string& setPath,
                         const std::string& parentPath, int rate, TLoaded& loaded);
    // Calls the player's callback for an event of the given session, unless that session has ended.
    int Notify(unsigned session, int event, void* data, int value);
    // Ends the session: no callback starts after this, and one under way (on another thread) is
    // waited for. Takes the lock as held and gives it back held.
    void EndSessionLocked(std::unique_lock<std::mutex>& lock);

    std::mutex FLock;     // guards every field below; never held across a callback
    std::mutex FIdleLock; // one idle service at a time, so blocks are reported in order

    bool FInitDone = false;
    unsigned FSession = 0;     // changes with every init and shutdown, to drop stale callbacks
    int FCallbacksRunning = 0; // callbacks under way, on any thread
    std::condition_variable FCallbacksDone;
    m1snd_callback_t FCallback = nullptr;
    void* FUser = nullptr;
    Catalogue FCatalogue;

    int FRate = 44100;
    int FStartSong = -1;
    bool FWavArmed = false;
    OutputStage FStage;

    std::unique_ptr<AudioSink> FSink;
    int FBlockFrames = 188;
    int64_t FQueueTarget = 188 * 47;

    int FCurGame = -1;
    TLoaded FLoaded;
    std::vector<int> FLevels;
    std::unique_ptr<SongRenderer> FSong;
    int FCurSong = -1;
    bool FPaused = false;
    bool FEnded = false; // the song has ended: nothing more is rendered
    bool FEndReported = false;
    unsigned FSerial = 0; // changes with every song start, load and stop, to drop stale work
    WavWriter FWav;
};
