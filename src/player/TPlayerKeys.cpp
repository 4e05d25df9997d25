// TPlayerKeys: the key table of the main window.
#include "TPlayerKeys.h"

TPlayerKeys::TPlayerKeys(TPlayerState& state, TClock& clock, TCommandSink& commands, TPlayerWindow& window,
                         TTrackListPanel& trackList)
    : FState(state), FClock(clock), FCommands(commands), FWindow(window), FTrackList(trackList)
{
}

// Letters, Space and Enter count on any part of the keyboard, while digits, plus and minus count
// only from the numeric pad. Enter is kept apart from Play because it may start the selected row
// instead.
TPlayerKeys::TTransport TPlayerKeys::TransportOf(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TTransport::Enter;
    case Qt::Key_X:
        return TTransport::Play;
    case Qt::Key_C:
    case Qt::Key_Space:
        return TTransport::Pause;
    case Qt::Key_B:
        return TTransport::Next;
    case Qt::Key_Z:
        return TTransport::Previous;
    default:
        break;
    }
    if (!keypad)
        return TTransport::None;
    switch (key) {
    case Qt::Key_5:
        return TTransport::Play;
    case Qt::Key_6:
    case Qt::Key_Plus:
        return TTransport::Next;
    case Qt::Key_4:
    case Qt::Key_Minus:
        return TTransport::Previous;
    default:
        return TTransport::None;
    }
}

bool TPlayerKeys::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad flag is masked out, and what remains must be Ctrl alone: Ctrl+Shift+Q does not
    // close the program.
    if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (key == Qt::Key_Q) {
            FCommands.Execute(TCommand::Close);
            return true;
        }
        if (key == Qt::Key_W) {
            FCommands.Execute(TCommand::Minimize);
            return true;
        }
    }

    // From here on Ctrl, Shift and Alt are ignored, so Ctrl+O loads just as O does.
    switch (key) {
    case Qt::Key_Backspace:
        // Backspace is taken even when the Track List is hidden; it then has no effect.
        if (FTrackList.IsWindowVisible())
            FTrackList.FocusList();
        return true;
    case Qt::Key_Up:
        FCommands.Execute(TCommand::VolumeUp);
        return true;
    case Qt::Key_Down:
        FCommands.Execute(TCommand::VolumeDown);
        return true;
    case Qt::Key_O:
        FCommands.Execute(TCommand::Load);
        return true;
    default:
        break;
    }
    // A 0 from the main key row is not taken here and comes back false from TransportKeyDown.
    if (keypad && key == Qt::Key_0) {
        FCommands.Execute(TCommand::Load);
        return true;
    }
    return TransportKeyDown(key, modifiers);
}

// Up, Down and Backspace are not in this table, so the arrows move the selection in the list
// instead of changing the volume.
bool TPlayerKeys::ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier && key == Qt::Key_W) {
        FCommands.Execute(TCommand::Minimize);
        return true;
    }
    switch (key) {
    case Qt::Key_O:
        FCommands.Execute(TCommand::Load);
        return true;
    case Qt::Key_Q:
        // In the list, Q ends the program with any modifiers.
        FCommands.Execute(TCommand::Close);
        return true;
    default:
        break;
    }
    bool taken = false;
    if (modifiers.testFlag(Qt::KeypadModifier) && key == Qt::Key_0) {
        // The list's numeric-pad 0 loads and then goes on through the table like any key.
        FCommands.Execute(TCommand::Load);
        taken = true;
    }
    // The call stands left of the || so that it runs even when the key is already taken.
    return TransportKeyDown(key, modifiers) || taken;
}

bool TPlayerKeys::TransportKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // V counts as taken even while Play is disabled, and it leaves LastKeyTime alone, so a
    // transport key right after it is not held back.
    if (key == Qt::Key_V) {
        // Stop acts at once, without the debounce.
        if (FWindow.IsPlayEnabled())
            FCommands.Execute(TCommand::Stop);
        return true;
    }
    const TTransport transport = TransportOf(key, modifiers.testFlag(Qt::KeypadModifier));
    if (transport == TTransport::None)
        return false;
    // A disabled transport still swallows its keys, so they do not reach the window's controls.
    if (!FWindow.IsPlayEnabled())
        return true;
    const qint64 now = FClock.Now();
    // Only an accepted key sets LastKeyTime. Of presses at 1000, 1100 and 1200, the second is
    // dropped after 100 ms, and the third passes because it is 200 ms after the first. The time is
    // shared, so different keys and both windows hold each other back.
    if (now - FState.LastKeyTime < DebounceMs)
        return true;
    FState.LastKeyTime = now;
    switch (transport) {
    case TTransport::Enter:
        // With a track list Enter plays the selected row; without one there is no row to choose
        // and it acts as Play.
        if (FState.HasList)
            FCommands.Execute(TCommand::PlaySelected);
        else
            FCommands.Execute(TCommand::Play);
        break;
    case TTransport::Play:
        FCommands.Execute(TCommand::Play);
        break;
    case TTransport::Pause:
        FCommands.Execute(TCommand::Pause);
        break;
    case TTransport::Next:
        FCommands.Execute(TCommand::Next);
        break;
    case TTransport::Previous:
        FCommands.Execute(TCommand::Previous);
        break;
    // None has already returned above; the case is here so that the switch names each enumerator.
    case TTransport::None:
        break;
    }
    return true;
}
