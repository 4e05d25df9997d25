// TEngineEvents: the engine event callback: ROM file requests, game running, playback started,
// load failure, song end, sample blocks for the meter and WAV name requests.
#pragma once

#include "TEngine.h"
#include "TEnginePlayer.h"
#include "TVUMeter.h"
#include "TWavNaming.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// Create it on the GUI thread. Events 9, 10 and 11 are answered on the thread that delivers them.
// The work of the other events changes the player and the windows, so it runs on the GUI thread:
// at once when the event comes there, else queued in arrival order; work still queued runs before
// the work of an event that comes on the GUI thread.
class TEngineEvents : public QObject, public TEngineEventHandler
{
    Q_OBJECT

public:
    TEngineEvents(TEngine& engine, TVUMeter& meter, TEnginePlayer& player, const QString& appDir,
                  QObject* parent = nullptr);

    // Names the WAV files (event 11); without it the engine's buffer goes back as it came.
    void SetWavNaming(TWavNaming* naming) { FWavNaming = naming; }

    // May run on any thread.
    int OnEngineEvent(int event, void* data, int value) override;

    // GUI thread: runs the work of events from other threads that is still waiting. Game loading
    // calls it after the load command returns, so that it sees a failure already reported.
    void RunQueuedEvents();

    // The last file the engine asked for, as reported to it. Any thread.
    QString LastRomFile() const;

private:
    bool OnGuiThread() const;
    // Runs work on the GUI thread, after all work that came before it.
    void Dispatch(std::function<void()> work, bool processMessages);
    void Enqueue(std::function<void()> work);

    // These three run on the thread that delivers the event.
    void Samples(const void* data, int frames);
    int RomFile(char* buffer);
    void WavPath(char* buffer);

    TEngine& FEngine;
    TVUMeter& FMeter;
    TEnginePlayer& FPlayer;
    QString FAppDir;
    TWavNaming* FWavNaming = nullptr;

    mutable std::mutex FMutex; // guards FQueue and FLastRomFile
    std::deque<std::function<void()>> FQueue;
    QString FLastRomFile;
    std::atomic<bool> FClipQueued{false};
};
