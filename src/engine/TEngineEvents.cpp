// TEngineEvents: what the program does for each engine event, and on which thread.
#include "TEngineEvents.h"

#include "EngineEventTexts.h"
#include "FindRomFile.h"
#include "TextEncoding.h"
#include "m1snd.h"

#include <QMetaObject>
#include <QThread>

#include <cstring>

namespace {

// Engine texts end with a zero; the bound only keeps a broken engine from taking us far.
constexpr std::size_t LongestEngineText = 65536;

QString EngineText(const void* data)
{
    if (!data)
        return QString();
    const char* text = static_cast<const char*>(data);
    return DecodeText(QByteArray(text, static_cast<qsizetype>(strnlen(text, LongestEngineText))));
}

} // namespace

TEngineEvents::TEngineEvents(TEngine& engine, TVUMeter& meter, TEnginePlayer& player, const QString& appDir,
                             QObject* parent)
    : QObject(parent), FEngine(engine), FMeter(meter), FPlayer(player), FAppDir(appDir)
{
}

bool TEngineEvents::OnGuiThread() const
{
    return QThread::currentThread() == thread();
}

QString TEngineEvents::LastRomFile() const
{
    std::lock_guard lock(FMutex);
    return FLastRomFile;
}

int TEngineEvents::OnEngineEvent(int event, void* data, int value)
{
    switch (event) {
    case M1_EVT_LOAD_FAILED: {
        // The error text lives only as long as the call: the message is made now.
        const QString message = RomLoadingFailureMessage(LastRomFile(), EngineText(data));
        Dispatch([this, message] { FPlayer.LoadFailed(message); }, false);
        return -1;
    }
    case M1_EVT_PLAYBACK_STARTED: {
        // The song started when the engine said so, not when the GUI thread gets to it.
        const qint64 now = FPlayer.Now();
        Dispatch([this, now] { FPlayer.PlaybackStarted(now); }, true);
        return 0;
    }
    case M1_EVT_WANT_IDLE:
        FPlayer.WantIdle();
        Dispatch({}, true);
        return 0;
    case M1_EVT_GAME_RUNNING:
        Dispatch([this] { FPlayer.GameRunning(); }, true);
        return 0;
    case M1_EVT_SONG_ENDED:
        Dispatch([this] { FPlayer.SongEnded(); }, true);
        return 0;
    case M1_EVT_SAMPLES:
        // Comes with every block of output: it only feeds the meter and processes no messages.
        Samples(data, value);
        return 0;
    case M1_EVT_ROM_FILE:
        return RomFile(static_cast<char*>(data));
    case M1_EVT_WAV_PATH:
        WavPath(static_cast<char*>(data));
        Dispatch({}, true);
        return 0;
    default:
        Dispatch({}, true);
        return 0;
    }
}

void TEngineEvents::Dispatch(std::function<void()> work, bool processMessages)
{
    if (!OnGuiThread()) {
        if (work)
            Enqueue(std::move(work));
        return;
    }
    RunQueuedEvents();
    if (work)
        work();
    if (processMessages)
        FPlayer.ProcessMessages();
}

void TEngineEvents::Enqueue(std::function<void()> work)
{
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(this, &TEngineEvents::RunQueuedEvents, Qt::QueuedConnection);
}

void TEngineEvents::RunQueuedEvents()
{
    // One at a time, outside the lock: the work may show a modal box or let messages be processed,
    // and events from other threads keep arriving meanwhile.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(FMutex);
            if (FQueue.empty())
                return;
            work = std::move(FQueue.front());
            FQueue.pop_front();
        }
        work();
    }
}

void TEngineEvents::Samples(const void* data, int frames)
{
    if (!FMeter.AddSamples(data, frames))
        return;
    if (OnGuiThread()) {
        FPlayer.ShowWarning(WaveClippedText);
        return;
    }
    // Loud music clips block after block; one label update waiting at a time is enough.
    if (!FClipQueued.exchange(true))
        Enqueue([this] {
            FClipQueued.store(false);
            FPlayer.ShowWarning(WaveClippedText);
        });
}

int TEngineEvents::RomFile(char* buffer)
{
    if (!buffer)
        return 0;
    const int found = FindRomFile(buffer, FPlayer.RomPaths(), FAppDir);
    {
        std::lock_guard lock(FMutex);
        FLastRomFile = EngineText(buffer);
    }
    FEngine.AnswerRomPath(buffer);
    return found;
}

void TEngineEvents::WavPath(char* buffer)
{
    if (!buffer)
        return;
    const QString note = FWavNaming ? FWavNaming->WriteWavPath(buffer) : QString();
    FEngine.AnswerWavPath(buffer);
    if (note.isEmpty())
        return;
    if (OnGuiThread())
        FPlayer.ShowWarning(note);
    else
        Enqueue([this, note] { FPlayer.ShowWarning(note); });
}
