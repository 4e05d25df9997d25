// TGameLoader: the steps of a game load in their fixed order.
#include "TGameLoader.h"

#include "OstrelAssert.h"

TGameLoader::TGameLoader(const TGameLoaderContext& context)
    : FState(context.State), FSettings(context.Settings), FEngine(context.Engine), FMeter(context.Meter),
      FLevels(context.Levels), FRomList(context.RomList), FMixerFiles(context.MixerFiles),
      FMixer(context.Mixer), FPlayer(context.Player), FEvents(context.Events), FWindow(context.Window),
      FTrackList(context.TrackList), FWindows(context.Windows)
{
}

void TGameLoader::btnLoadClick()
{
    // The browser and the load both process window messages: a second Load meanwhile must wait.
    if (!FLoadEnabled)
        return;
    FLoadEnabled = false;
    FWindows.SetLoadEnabled(false);
    // Named before the browser: the catalogue may be read again while it is open (an import from
    // the command line), and the number of the game that was loaded then names another set.
    const TMixerGame previous = MixerGameOf(FEngine, FState.CurGame);

    if (const std::optional<int> chosen = FWindows.ShowRomBrowser()) {
        FState.CurGame = *chosen;
        const bool known = FState.CurGame >= 0 && std::size_t(FState.CurGame) < FRomList.size();
        OSTREL_ASSERT(FState.CurGame == -1 || known, "the ROM Browser chose a game outside the catalogue");
        if (known)
            LoadGame(previous);
    }

    FLoadEnabled = true;
    FWindows.SetLoadEnabled(true);
    FTrackList.RepaintList();
    if (!FSettings.AlwaysOnTop)
        FWindows.RaiseWindows();
    if (FTrackList.IsWindowVisible() && FState.HasList)
        FTrackList.FocusList();
}

void TGameLoader::LoadGame(const TMixerGame& previous)
{
    const int game = FState.CurGame;
    TROMList& rom = FRomList[std::size_t(game)];

    FMixerFiles.SaveMixerFile(previous, FMixer);
    FMixerFiles.LoadMixerFile(MixerGameOf(FEngine, game), FMixer);
    FWindows.DisableMixer();

    FWindows.ClearWarning();

    // Logging goes off before the stop below, so that the stop does not restart a song to close
    // the WAV file.
    if (FState.WavLogging) {
        FWindow.ShowWavLogging(false);
        FEngine.SetWavLog(false);
        FState.WavLogging = false;
    }

    FState.CurSong = -1;
    FState.CurListIndex = -1;
    FPlayer.StopPlayback();

    FWindow.SetTransportEnabled(false);

    TakeDisplayTexts(rom);

    FState.ListFixedVolume = -1;
    FState.DefaultSong = FEngine.GameInfo(game).DefaultSong;

    // The reader may change DefaultSong, SongMax and ListFixedVolume.
    FState.HasList = FWindows.LoadTrackList(rom.RomName);
    FPlayer.SetListMode(FState.HasList);

    FEngine.SetFixedVolume(FState.ListFixedVolume == -1 ? 100 : FState.ListFixedVolume);

    if (FState.ListFixedVolume != -1 && FSettings.UseFixedVolume)
        FPlayer.SetNormalize(false);
    else
        FPlayer.SetNormalize(FSettings.Normalize);

    FEngine.SetStartSong(FState.DefaultSong);
    FState.CurSong = FState.DefaultSong;
    if (FState.HasList) {
        FState.CurListIndex = FPlayer.FindEntry(FState.CurSong);
        FWindows.SelectTrackListRow(FState.CurListIndex);
    }

    FMeter.ClearVURing();
    FLevels.VULevelL.store(0);
    FLevels.VULevelR.store(0);
    FState.IdleOn.store(false);
    FWindow.ProcessMessages();
    FWindows.StopTimer1();
    FEngine.SetKeepNormalize(false);
    FEngine.Resume();
    FState.IsPaused = false;
    FState.Loading = true;

    FEngine.LoadGame(game);
    // A failure reported from another thread during the command is still queued: its work sets
    // CurGame to -1, which the test below must see.
    FEvents.RunQueuedEvents();

    if (FState.CurGame == -1)
        return;
    if (FState.SongMax == -1)
        FState.SongMax = FEngine.MaxSong();
    if (!FSettings.ResetNormalize)
        FEngine.SetKeepNormalize(true);
    FWindows.ResetMixer(MixerGameOf(FEngine, game));
    ++rom.NumPlay;
}

void TGameLoader::TakeDisplayTexts(const TROMList& rom)
{
    TDisplayTexts& t = FState.Texts;
    t.GameTitle = rom.Title;
    t.InfoMaker = rom.Year + QStringLiteral(" ") + rom.Maker;
    t.InfoSystem = rom.System;
    t.InfoHardware = rom.Hard;
    t.InfoFile = rom.RomName;
    t.InfoParent = rom.Master;
    FState.SongLine.clear();
}

void TGameLoader::CatalogueReloaded()
{
    if (FState.CurGame >= 0 && FEngine.CurGame() != FState.CurGame) {
        FPlayer.StopPlayback();
        ForgetLoadedGame();
    }
}

void TGameLoader::ForgetLoadedGame()
{
    FState.CurGame = -1;
    FState.CurSong = -1;
    FState.CurListIndex = -1;
    FState.GameReady = false;
    FPlayer.SetListMode(false);
    FState.HasList = false;
    FState.TrackList.clear();
    FState.Texts = TDisplayTexts();
    FWindow.SetTransportEnabled(false);
    FWindows.DisableMixer();
    FTrackList.RepaintList();
}
