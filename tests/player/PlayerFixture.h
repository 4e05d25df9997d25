// A player with every window faked, a driven clock and the scripted engine.
#pragma once

#include "PlayerFakes.h"
#include "TCommands.h"
#include "TPlayTimer.h"
#include "TPlayer.h"
#include "TPlayerKeys.h"

#include <gtest/gtest.h>

class PlayerFixture : public ::testing::Test
{
protected:
    PlayerFixture()
    {
        State.Texts.InfoFile = QStringLiteral("sf2");
        State.CurGame = 0;
        State.SongMax = 10;
        State.DefaultSong = 1;
    }

    // A game loaded with a track list, list mode on.
    void UseList(const TTrackListEntries& entries)
    {
        State.TrackList = entries;
        State.HasList = true;
        State.ListMode = true;
    }
    // Song song playing from its beginning, the calls so far forgotten.
    void PlaySong(int song)
    {
        Player.StartSong(song);
        Forget();
    }
    void Forget()
    {
        Engine.Clear();
        Log.Clear();
    }
    QStringList Calls() const { return EngineLog(Engine); }

    TPlayerState State;
    TSettings Settings;
    TFakeEngine Engine;
    TFakeClock Clock;
    TCallLog Log;
    TFakeMeter Meter{Log};
    TFakeWindow Window{Log};
    TFakeTrackList TrackList{Log};
    TFakeDisplay Display{Log};
    TPlayerContext Context{State, Settings, Engine, Clock, Meter, Window, TrackList, Display};
    TPlayer Player{Context};
    TPlayTimer Timer{Context, Player};
    TCommands Commands{Player, Window, TrackList, Window, Window};
    TPlayerKeys Keys{State, Clock, Commands, Window, TrackList};
};
