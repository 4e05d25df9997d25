// TPlayerEvents: the player's answers to the engine's events: a failed load, the start of
// playback, the running game and the end of a song.
#pragma once

#include "TEnginePlayer.h"
#include "TPlayer.h"
#include "TPlayerContext.h"

// The event handling calls each operation on the thread its interface names.
class TPlayerEvents : public TEnginePlayer
{
public:
    TPlayerEvents(const TPlayerContext& context, TPlayer& player);

    void LoadFailed(const QString& message) override;
    void PlaybackStarted(qint64 startTick) override;
    void GameRunning() override;
    void SongEnded() override;
    void ShowWarning(const QString& text) override;
    void ProcessMessages() override;

    qint64 Now() override;
    void WantIdle() override;
    QStringList RomPaths() const override;

private:
    TPlayerState& FState;
    TSettings& FSettings;
    TClock& FClock;
    TPlayer& FPlayer;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
};
