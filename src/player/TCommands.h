// TCommands: carries out every command of TCommand, on the GUI thread.
#pragma once

#include "TCommand.h"
#include "TPlayer.h"
#include "TPlayerWindow.h"
#include "TTrackListPanel.h"

class TCommands : public TCommandSink
{
public:
    TCommands(TPlayer& player, TPlayerWindow& window, TTrackListPanel& trackList, TLoadRequest& loader,
              TCommandWindows& windows);

    void Execute(TCommand command, bool down = false) override;

    // The volume keys' step on the 0..65535 scale.
    static constexpr int VolumeStep = 2048;

private:
    TPlayer& FPlayer;
    TPlayerWindow& FWindow;
    TTrackListPanel& FTrackList;
    TLoadRequest& FLoader;
    TCommandWindows& FWindows;
};
