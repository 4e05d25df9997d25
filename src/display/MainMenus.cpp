// The main window's menu states from the settings, the player and the open windows.
#include "MainMenus.h"

TContextMenuState ContextMenuState(const TSettings& settings, const TPlayerState& player)
{
    TContextMenuState state;
    state.AutoMove = settings.AutoMoveOn;
    state.Normalize = player.NormalizeActive;
    state.ListMode = player.ListMode;
    state.ListModeEnabled = player.HasList;
    state.HexNumber = settings.Hexadecimal;
    state.AlwaysOnTop = settings.AlwaysOnTop;
    state.ImportEnabled = !player.Loading;
    return state;
}

TTrayMenuState TrayMenuState(bool playEnabled, bool optionsVisible, bool browserVisible)
{
    return {playEnabled, !optionsVisible, !browserVisible};
}
