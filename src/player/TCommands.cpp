// TCommands: the one switch from a command to what it does.
#include "TCommands.h"

TCommands::TCommands(TPlayer& player, TPlayerWindow& window, TTrackListPanel& trackList, TLoadRequest& loader,
                     TCommandWindows& windows)
    : FPlayer(player), FWindow(window), FTrackList(trackList), FLoader(loader), FWindows(windows)
{
}

void TCommands::Execute(TCommand command, bool down)
{
    switch (command) {
    case TCommand::Play:
        FPlayer.btnPlayClick();
        break;
    case TCommand::Pause:
        FPlayer.btnPauseClick();
        break;
    case TCommand::Stop:
        FPlayer.btnStopClick();
        break;
    case TCommand::Next:
        FPlayer.btnNextClick(true);
        break;
    case TCommand::Previous:
        FPlayer.btnPrevClick();
        break;
    case TCommand::Repeat:
        FPlayer.btnRepeatClick(down);
        break;
    case TCommand::Rec:
        FPlayer.btnRecClick(down);
        break;
    case TCommand::List:
        FPlayer.btnListClick();
        break;
    case TCommand::Load:
        FLoader.btnLoadClick();
        break;
    case TCommand::PlaySelected:
        FTrackList.PlaySelectedEntry();
        break;
    case TCommand::Mixer:
        FWindows.ToggleMixer();
        break;
    case TCommand::Options:
        FWindows.ShowOptionsNonModal();
        break;
    case TCommand::Exit:
        FWindows.ExitProgram();
        break;
    case TCommand::Close:
        FWindow.CloseMainWindow();
        break;
    case TCommand::Minimize:
        FWindow.MinimizeApplication();
        break;
    case TCommand::VolumeUp:
        FWindow.ChangeVolume(VolumeStep);
        break;
    case TCommand::VolumeDown:
        FWindow.ChangeVolume(-VolumeStep);
        break;
    }
}
