// Tests of the main window's keys and the Track List's: the shared transport table, the debounce
// and the keys that need no game.
#include "PlayerFixture.h"

namespace {

using Strings = QStringList;

// Tests here start with song 5 playing, which leaves a song on both sides for next and previous.
// ActionOf turns a key press into a word by looking at what the engine received, so one table of
// keys can be run through the handlers of both windows.
class PlayerKeysTest : public PlayerFixture
{
protected:
    PlayerKeysTest()
    {
        PlaySong(5);
        // The jump puts the first key of a test long after the song's start.
        Clock.Ms = 2000000;
    }
    using TKeyDown = bool (TPlayerKeys::*)(int, Qt::KeyboardModifiers);
    // The main window's keys and the Track List's.
    static constexpr TKeyDown Windows[] = {&TPlayerKeys::FormKeyDown, &TPlayerKeys::ListBox1KeyDown};

    // What a key did to the playing song 5: "play", "pause", "stop", "next", "prev" or "".
    QString ActionOf(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     TKeyDown keyDown = &TPlayerKeys::FormKeyDown)
    {
        // An earlier key may have changed, paused or stopped the song, so each press begins again
        // from song 5 with empty logs. This goes straight to the player and works even when the
        // play button is disabled.
        PlaySong(5);
        // One second is well over the 130 ms debounce, so the previous press cannot swallow this
        // one.
        Clock.Ms += 1000;
        (Keys.*keyDown)(key, modifiers);
        const Strings calls = Calls();
        if (calls == Strings{QStringLiteral("StartSong 5"), QStringLiteral("Resume")})
            return QStringLiteral("play");
        if (calls == Strings{QStringLiteral("StartSong 6")})
            return QStringLiteral("next");
        if (calls == Strings{QStringLiteral("StartSong 4")})
            return QStringLiteral("prev");
        // Pause and stop send the engine the same single call. They differ in the state: a paused
        // song still counts as playing.
        if (calls == Strings{QStringLiteral("Stop")})
            return State.IsPlaying ? QStringLiteral("pause") : QStringLiteral("stop");
        // No calls give the empty string, which the tables use for an ignored key. An unexpected
        // sequence is returned as text, so the failure message shows what was sent.
        return calls.join(QLatin1Char(','));
    }
};

struct TKeyCase
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Action;
};

TEST_F(PlayerKeysTest, TransportKeyTable)
{
    // The keypad modifier decides for the digits and signs: 5 plays from the keypad and does
    // nothing from the main row. The letters are listed without modifiers.
    const TKeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "play"},
        {Qt::Key_Enter, Qt::KeypadModifier, "play"},
        {Qt::Key_X, Qt::NoModifier, "play"},
        {Qt::Key_5, Qt::KeypadModifier, "play"},
        {Qt::Key_C, Qt::NoModifier, "pause"},
        {Qt::Key_Space, Qt::NoModifier, "pause"},
        {Qt::Key_B, Qt::NoModifier, "next"},
        {Qt::Key_6, Qt::KeypadModifier, "next"},
        {Qt::Key_Plus, Qt::KeypadModifier, "next"},
        {Qt::Key_Z, Qt::NoModifier, "prev"},
        {Qt::Key_4, Qt::KeypadModifier, "prev"},
        {Qt::Key_Minus, Qt::KeypadModifier, "prev"},
        {Qt::Key_V, Qt::NoModifier, "stop"},
        {Qt::Key_5, Qt::NoModifier, ""},
        {Qt::Key_6, Qt::NoModifier, ""},
        {Qt::Key_Plus, Qt::NoModifier, ""},
        {Qt::Key_Minus, Qt::NoModifier, ""},
        {Qt::Key_A, Qt::NoModifier, ""},
    };
    for (const TKeyDown keyDown : Windows)
        for (const TKeyCase& c : cases)
            EXPECT_EQ(ActionOf(c.Key, c.Modifiers, keyDown), QString::fromLatin1(c.Action))
                << c.Key << (keyDown == &TPlayerKeys::FormKeyDown ? " main" : " list");
}

TEST_F(PlayerKeysTest, TransportKeysNeedThePlayButtonEnabled)
{
    // The flag blocks the keys, stop included, but not the start that ActionOf makes itself, so an
    // empty result means the key reached no engine call.
    Window.PlayEnabled = false;
    for (const TKeyDown keyDown : Windows)
        for (int key : {Qt::Key_X, Qt::Key_C, Qt::Key_B, Qt::Key_Z, Qt::Key_V, Qt::Key_Return})
            EXPECT_EQ(ActionOf(key, Qt::NoModifier, keyDown), QString()) << key;
}

TEST_F(PlayerKeysTest, BothWindowsShareOneDebounce)
{
    Forget();
    Keys.FormKeyDown(Qt::Key_B, Qt::NoModifier);
    Clock.Ms += 130;
    // A press that the debounce swallows is still reported as taken, so the list does not act on
    // it either. The song stays at 6.
    EXPECT_TRUE(Keys.ListBox1KeyDown(Qt::Key_B, Qt::NoModifier));
    EXPECT_EQ(State.CurSong, 6);
    // Now 131 ms after the first key, so this press moves to song 7. The swallowed press at 130 ms
    // did not restart the wait, and the main window's key 1 ms later is ignored because of the
    // list's key.
    Clock.Ms += 1;
    Keys.ListBox1KeyDown(Qt::Key_B, Qt::NoModifier);
    Clock.Ms += 1;
    Keys.FormKeyDown(Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(State.CurSong, 7);
}

TEST_F(PlayerKeysTest, SecondKeyWithin130MsIsIgnored)
{
    Forget();
    EXPECT_TRUE(Keys.FormKeyDown(Qt::Key_B, Qt::NoModifier));
    // The limit is inclusive: exactly 130 ms is still too soon, 131 ms is enough.
    Clock.Ms += 130;
    Keys.FormKeyDown(Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(State.CurSong, 6);
    Clock.Ms += 1;
    Keys.FormKeyDown(Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(State.CurSong, 7);
    // The stored time is that of the last accepted key.
    EXPECT_EQ(State.LastKeyTime, Clock.Ms.load());
}

TEST_F(PlayerKeysTest, StopKeyActsAtOnceAndLeavesTheDebounceAlone)
{
    Keys.FormKeyDown(Qt::Key_X, Qt::NoModifier);
    // The time of the play key, kept to show that the stop keys neither wait for the debounce nor
    // move it.
    const qint64 accepted = State.LastKeyTime;
    Forget();
    Clock.Ms += 5;
    Keys.FormKeyDown(Qt::Key_V, Qt::NoModifier);
    Clock.Ms += 5;
    Keys.FormKeyDown(Qt::Key_V, Qt::NoModifier);
    // Both presses come within 10 ms of the play key and both reach the engine, the second one
    // with the song already stopped.
    EXPECT_EQ(Calls(), (Strings{QStringLiteral("Stop"), QStringLiteral("Stop")}));
    EXPECT_EQ(State.LastKeyTime, accepted);
}

TEST_F(PlayerKeysTest, EnterPlaysTheSelectedEntryWhenThereIsAList)
{
    State.HasList = true;
    Forget();
    Keys.FormKeyDown(Qt::Key_Return, Qt::NoModifier);
    // With a list loaded, Enter asks the track list for its selected entry instead of restarting
    // the current song. The fake list just logs the request, hence no engine calls.
    EXPECT_EQ(Log.Entries(), Strings{QStringLiteral("PlaySelected")});
    EXPECT_TRUE(Calls().isEmpty());
}

struct TWindowKeyCase
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    // The whole expected log of one press, entries joined by commas; empty means the key did
    // nothing.
    const char* Log;
};

TEST_F(PlayerKeysTest, KeysThatNeedNoGame)
{
    // With the play button disabled the transport keys are dead, so what still works does not
    // depend on a game.
    Window.PlayEnabled = false;
    const TWindowKeyCase cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, "Close"},
        {Qt::Key_W, Qt::ControlModifier, "Minimize"},
        {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_Q, Qt::NoModifier, ""},
        {Qt::Key_Up, Qt::NoModifier, "Volume 2048"},
        {Qt::Key_Down, Qt::NoModifier, "Volume -2048"},
        {Qt::Key_O, Qt::NoModifier, "Load"},
        {Qt::Key_0, Qt::KeypadModifier, "Load"},
        {Qt::Key_0, Qt::NoModifier, ""},
        {Qt::Key_Backspace, Qt::NoModifier, "FocusList"},
    };
    for (const TWindowKeyCase& c : cases) {
        Log.Clear();
        Keys.FormKeyDown(c.Key, c.Modifiers);
        EXPECT_EQ(Log.Entries().join(QLatin1Char(',')), QString::fromLatin1(c.Log)) << c.Key;
    }
    // Backspace moves the focus to the list while its window is visible and does nothing
    // otherwise.
    TrackList.Visible = false;
    Log.Clear();
    Keys.FormKeyDown(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(Log.Entries().isEmpty());
}

struct TListKeyCase
{
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Log;
    bool Taken; // false: the list moves its selection itself
};

// The two windows differ on purpose in this table: here Q closes with no modifier, with Shift or
// with Ctrl and Alt, while the main window ignores plain Q and Ctrl+Shift+Q. W needs Ctrl alone in
// both.
TEST_F(PlayerKeysTest, ListKeysThatNeedNoGame)
{
    Window.PlayEnabled = false;
    const TListKeyCase cases[] = {
        {Qt::Key_Q, Qt::NoModifier, "Close", true},
        {Qt::Key_Q, Qt::ShiftModifier, "Close", true},
        {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "Close", true},
        {Qt::Key_W, Qt::ControlModifier, "Minimize", true},
        {Qt::Key_W, Qt::NoModifier, "", false},
        {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, "", false},
        {Qt::Key_O, Qt::NoModifier, "Load", true},
        {Qt::Key_0, Qt::KeypadModifier, "Load", true},
        {Qt::Key_0, Qt::NoModifier, "", false},
        // The list's own keys: no volume, and Backspace is the window's.
        {Qt::Key_Up, Qt::NoModifier, "", false},
        {Qt::Key_Down, Qt::NoModifier, "", false},
        {Qt::Key_PageDown, Qt::NoModifier, "", false},
        {Qt::Key_Backspace, Qt::NoModifier, "", false},
        {Qt::Key_A, Qt::NoModifier, "", false},
    };
    for (const TListKeyCase& c : cases) {
        Log.Clear();
        // The return value and the log are checked separately, since a key left to the list must
        // report false and also cause no action.
        EXPECT_EQ(Keys.ListBox1KeyDown(c.Key, c.Modifiers), c.Taken) << c.Key;
        EXPECT_EQ(Log.Entries().join(QLatin1Char(',')), QString::fromLatin1(c.Log)) << c.Key;
    }
}

} // namespace

// Every command reaches its one action, whichever trigger sends it: the engine for the transport,
// the windows for the rest.
TEST_F(PlayerKeysTest, EveryCommandReachesItsAction)
{
    const struct
    {
        TCommand Command;
        bool Down;
        // The exact engine calls and window entries expected; an empty list asserts that the other
        // side was not touched.
        Strings Engine;
        Strings Windows;
    } cases[] = {
        {TCommand::Stop, false, {"Stop"}, {}},
        {TCommand::Next, false, {"StartSong 6"}, {}},
        {TCommand::Previous, false, {"StartSong 4"}, {}},
        {TCommand::Pause, false, {"Stop"}, {}},
        {TCommand::Load, false, {}, {"Load"}},
        {TCommand::PlaySelected, false, {}, {"PlaySelected"}},
        {TCommand::Mixer, false, {}, {"Mixer"}},
        {TCommand::Options, false, {}, {"Options"}},
        {TCommand::Exit, false, {}, {"Exit"}},
        {TCommand::Close, false, {}, {"Close"}},
        {TCommand::Minimize, false, {}, {"Minimize"}},
        {TCommand::VolumeUp, false, {}, {"Volume 2048"}},
        {TCommand::VolumeDown, false, {}, {"Volume -2048"}},
    };
    for (const auto& c : cases) {
        // Each command starts from song 5, so next gives 6 and previous gives 4 whatever the row
        // before did.
        PlaySong(5);
        Forget();
        Commands.Execute(c.Command, c.Down);
        EXPECT_EQ(Calls(), c.Engine) << int(c.Command);
        // The player's own display updates are not the command's action.
        Strings windows = Log.Entries();
        // Starting or stopping a song logs these through the same fakes. If the player gains
        // another display call, it has to be added here or the transport rows fail.
        windows.removeIf([](const QString& e) {
            return e.startsWith("Tray ") || e == "RepaintList" || e == "ClearVURing" ||
                   e.startsWith("MakeVisible");
        });
        EXPECT_EQ(windows, c.Windows) << int(c.Command);
    }
}
