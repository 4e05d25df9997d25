// The ticks and enabled states of the main window's context menu and tray menu.
#pragma once

#include "PlayerState.h"
#include "Settings.h"

struct TContextMenuState
{
    bool AutoMove = false;        // popAutoMove ticked
    bool Normalize = false;       // popNormalize ticked
    bool ListMode = false;        // popListMode ticked
    bool ListModeEnabled = false; // only a loaded track list has a list mode
    bool HexNumber = false;       // actHexNumber ticked
    bool AlwaysOnTop = false;     // actAlwaysTop ticked
    bool ImportEnabled = true;    // popImportMusic: not while a game loads

    bool operator==(const TContextMenuState&) const = default;
};

// The caption of the context menu's last item, which imports a folder of rips.
inline constexpr const char* ImportMusicFolderCaption = "Import Music Folder...";

TContextMenuState ContextMenuState(const TSettings& settings, const TPlayerState& player);

struct TTrayMenuState
{
    bool Transport = false; // Previous, Play, Pause, Stop and Next follow the Play button
    bool Load = false;      // not while the Options dialog is open
    bool Options = false;   // not while the ROM Browser is open

    bool operator==(const TTrayMenuState&) const = default;
};

TTrayMenuState TrayMenuState(bool playEnabled, bool optionsVisible, bool browserVisible);
