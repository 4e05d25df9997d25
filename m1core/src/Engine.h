// Engine: the state behind the eight m1snd_ functions, serialised by one lock that is never held
// while the player's callback runs nor while it waits for its renderer process.
#pragma once

#include "AudioSink.h"
#include "Catalogue.h"
#include "MusicMemory.h"
#include "OutputStage.h"
#include "RendererProcess.h"
#include "WavWriter.h"
#include "m1snd.h"

#include <chrono>
#include <condition_variable>
#include <deque>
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
        std::shared_ptr<const MusicMemory> Music; // the music files, in catalogue order
        std::vector<std::string> SongNames;       // one per music file
        size_t SongCount() const { return SongNames.size(); }
        TMusicLayout Layout = TMusicLayout::Files;
        int MaxSong = -1;
        std::vector<std::string> VoiceNames;
        // Per song file: why the renderer refused it (empty: it plays). A set plays the files it can.
        std::vector<std::string> Refused;
    };

    int LoadGame(int game);
    int ReloadCatalogue();
    int StartSong(int song);
    bool StartSongLocked(int song);
    void StopGameLocked();
    void OpenWavFile(unsigned serial);
    int Idle();
    std::string ReadGame(const TGameEntry& entry, const TGameEntry* parent, const std::string& setPath,
                         const std::string& parentPath, TLoaded& loaded);
    static bool SendOpen(RendererProcess& renderer, const TLoaded& loaded, size_t song, int tag);
    std::string ProbeSongs(std::unique_ptr<RendererProcess>& renderer, const TGameEntry& entry, int rate,
                           TLoaded& loaded, std::vector<std::string>& warnings);
    std::unique_ptr<RendererProcess> TakeSpareLocked(std::string* error);
    void SpawnSpareLocked();
    void PumpRendererLocked(std::vector<int16_t>& heard, int& blocks);
    void RenderFailedLocked(const std::string& what);
    void RequestRenderLocked();
    void SendLevelsLocked();
    void NoteWarningLocked(const std::string& warning);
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
    int FCurSong = -1;
    bool FPaused = false;
    bool FEnded = false; // the song has ended: nothing more is rendered
    bool FEndReported = false;
    unsigned FSerial = 0; // changes with every song start, load and stop, to drop stale work
    WavWriter FWav;

    // The renderer of the playing song, and one started ahead for the next load.
    std::shared_ptr<RendererProcess> FRenderer; // shared with an idle call waiting without the lock
    std::unique_ptr<RendererProcess> FSpare;
    int FTag = 0;                 // tag of the song's requests; its answers carry it back
    std::deque<uint32_t> FExpect; // answers still owed, oldest first
    std::chrono::steady_clock::time_point FWaitingSince; // when the oldest owed answer was asked for
    std::vector<std::string> FWarnings;                  // the loaded music's warnings (string info 12)
    double FBlockSeconds = 0;   // what the renderer took per block in its last answer; 0 = not known
    bool FLevelsMoved = false;  // levels sent that no render request has followed yet
    unsigned FLevelsSerial = 0; // changes with every level change sent to the renderer
    unsigned FRenderLevels = 0; // FLevelsSerial when the owed render request was sent

    std::vector<int16_t> FHeard; // the blocks of one idle service; guarded by FIdleLock
};
