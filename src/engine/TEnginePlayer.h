// TEnginePlayer: what the engine event handling asks of the player.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Implemented on the player's side. The event handling decides the thread of every call: the
// first group only ever runs on the GUI thread, the second on whichever thread delivers the event.
class TEnginePlayer
{
public:
    virtual ~TEnginePlayer() = default;

    // GUI thread.
    // The game could not be loaded; message is the box's whole text.
    virtual void LoadFailed(const QString& message) = 0;
    // The song began at startTick, a reading of Now() taken when the engine said so.
    virtual void PlaybackStarted(qint64 startTick) = 0;
    virtual void GameRunning() = 0;
    virtual void SongEnded() = 0;
    // The warning label of the Track List ("Wave Clipped").
    virtual void ShowWarning(const QString& text) = 0;
    // Lets the GUI process its pending window messages.
    virtual void ProcessMessages() = 0;

    // Any thread.
    // Milliseconds of the player's clock.
    virtual qint64 Now() = 0;
    // The engine wants its idle work run; sets the flag the idle thread waits on.
    virtual void WantIdle() = 0;
    // The folders searched for a ROM file the engine asks for.
    virtual QStringList RomPaths() const = 0;
};
