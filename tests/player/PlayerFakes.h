// Recording fakes of the windows, the meter and the clock for the player and event tests.
#pragma once

#include "PlayerState.h"
#include "Settings.h"
#include "TClock.h"
#include "TCommand.h"
#include "TFakeEngine.h"
#include "TMeterRing.h"
#include "TPlayerDisplay.h"
#include "TPlayerWindow.h"
#include "TTrackListFile.h"
#include "TTrackListPanel.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

// Every window call lands in one log, in order, with the thread it came on marked when it was
// not the test's own.
class TCallLog
{
public:
    // A call from another thread is kept but prefixed, so a test that compares the log with exact
    // texts fails when a window is touched from the wrong thread.
    void Add(const QString& entry)
    {
        std::lock_guard lock(FMutex);
        FEntries.append(QThread::currentThread() == FThread ? entry : QStringLiteral("OFF-THREAD ") + entry);
    }
    // The list is returned by value under the lock, so a caller can walk it while another thread
    // goes on adding.
    QStringList Entries() const
    {
        std::lock_guard lock(FMutex);
        return FEntries;
    }
    void Clear()
    {
        std::lock_guard lock(FMutex);
        FEntries.clear();
    }

private:
    // Mutable because Entries is const and still has to take the lock.
    mutable std::mutex FMutex;
    QStringList FEntries;
    // Taken when the log is constructed, so the log must be created on the thread that the test
    // treats as its own. Clear leaves it unchanged.
    QThread* FThread = QThread::currentThread();
};

// Time stands still until a test writes to Ms, so timing limits can be hit to the millisecond.
class TFakeClock : public TClock
{
public:
    qint64 Now() override { return Ms.load(); }
    // Atomic so that a test can move the clock while another thread reads it.
    std::atomic<qint64> Ms{1000000};
};

class TFakeMeter : public TMeterRing
{
public:
    explicit TFakeMeter(TCallLog& log) : FLog(log) {}
    void ClearVURing() override { FLog.Add(QStringLiteral("ClearVURing")); }

private:
    // The fakes hold the log by reference and do not own it. In a fixture the log has to be
    // declared before them, so that it is built first and destroyed last.
    TCallLog& FLog;
};

// One object serves three interfaces, so the same window can be passed wherever the player or the
// commands ask for one of them, and calls through different interfaces keep their order in the
// shared log.
class TFakeWindow : public TPlayerWindow, public TLoadRequest, public TCommandWindows
{
public:
    explicit TFakeWindow(TCallLog& log) : FLog(log) {}
    void ModifyTrayIcon(const QString& tip) override { FLog.Add(QStringLiteral("Tray ") + tip); }
    // No events are processed; the call is just noted.
    void ProcessMessages() override { FLog.Add(QStringLiteral("ProcessMessages")); }
    void SetTransportEnabled(bool enabled) override
    {
        // The flag is logged as a number, giving "Transport 1" or "Transport 0".
        FLog.Add(QStringLiteral("Transport ") + QString::number(enabled));
    }
    // Queries leave no entry, so exact comparisons of the log see actions alone.
    bool IsPlayEnabled() const override { return PlayEnabled; }
    // No timer is started, so tests call Timer1Timer themselves for each tick.
    void StartTimer1() override { FLog.Add(QStringLiteral("StartTimer1")); }
    void ShowCoreError(const QString& text) override { FLog.Add(QStringLiteral("CoreError ") + text); }
    void CloseMainWindow() override { FLog.Add(QStringLiteral("Close")); }
    void MinimizeApplication() override { FLog.Add(QStringLiteral("Minimize")); }
    void ChangeVolume(int delta) override { FLog.Add(QStringLiteral("Volume ") + QString::number(delta)); }
    void btnLoadClick() override { FLog.Add(QStringLiteral("Load")); }
    void ToggleMixer() override { FLog.Add(QStringLiteral("Mixer")); }
    void ShowOptionsNonModal() override { FLog.Add(QStringLiteral("Options")); }
    void ExitProgram() override { FLog.Add(QStringLiteral("Exit")); }
    void ShowWavLogging(bool on) override { FLog.Add(QStringLiteral("WavLogging ") + QString::number(on)); }

    // SetTransportEnabled does not change this; a test that needs the button disabled sets it
    // directly.
    bool PlayEnabled = true;

private:
    TCallLog& FLog;
};

class TFakeTrackList : public TTrackListPanel
{
public:
    explicit TFakeTrackList(TCallLog& log) : FLog(log) {}
    void MakeVisible(int index) override
    {
        FLog.Add(QStringLiteral("MakeVisible ") + QString::number(index));
    }
    void RepaintList() override { FLog.Add(QStringLiteral("RepaintList")); }
    // The prefix tells gain labels from other entries: a text of "Normalization Gain: 120 %" is
    // logged as "Gain Normalization Gain: 120 %".
    void SetGainLabel(const QString& text) override { FLog.Add(QStringLiteral("Gain ") + text); }
    void ShowWarning(const QString& text) override { FLog.Add(QStringLiteral("Warning ") + text); }
    bool IsWindowVisible() const override { return Visible; }
    void FocusList() override { FLog.Add(QStringLiteral("FocusList")); }
    // Only the request is logged. No song starts, so the engine sees nothing.
    void PlaySelectedEntry() override { FLog.Add(QStringLiteral("PlaySelected")); }
    void ShowWindow() override { FLog.Add(QStringLiteral("ShowList")); }
    void CloseWindow() override { FLog.Add(QStringLiteral("CloseList")); }

    // Set by the test; ShowWindow and CloseWindow log their call without changing it.
    bool Visible = true;

private:
    TCallLog& FLog;
};

class TFakeDisplay : public TPlayerDisplay
{
public:
    explicit TFakeDisplay(TCallLog& log) : FLog(log) {}
    void RestartSongRow() override { FLog.Add(QStringLiteral("RestartSongRow")); }
    void StepMeter() override { FLog.Add(QStringLiteral("StepMeter")); }
    void DrawDisplay(bool advance) override { FLog.Add(QStringLiteral("Draw ") + QString::number(advance)); }

private:
    TCallLog& FLog;
};

// The engine's commands, options and answers as short texts ("StartSong 5", "SetFadeVolume 100"),
// in order.
inline QStringList EngineLog(const TFakeEngine& engine)
{
    QStringList out;
    for (const TEngineCall& c : engine.Calls())
        if (IsCommandOrOption(c) || c.Op.startsWith(QLatin1String("Answer")))
            out.append(ShortText(c));
    return out;
}

inline TTrackList ListEntry(int no, const QString& text, int playTime = 0, TFadeOut fade = foNoCare,
                            int length = 0)
{
    TTrackList e;
    e.Song_No = no;
    // At least three digits, padded with zeros: 5 becomes "005" and 1234 stays "1234". A negative
    // number means no song, and its text is left empty rather than becoming "-001".
    e.Song_St = no < 0 ? QString() : QString::asprintf("%.3d", no);
    e.Text = text;
    e.PlayTime = playTime;
    e.FadeOut = fade;
    e.FOLength = length;
    return e;
}

// A game's track list read from lines of text into the player state, as the loader reads a file;
// no lines is no file. True when the list was loaded.
inline bool LoadTrackListLines(const QStringList& lines, TPlayerState& state)
{
    // HasList and ListMode are not part of the target and are not set here, so a caller that needs
    // them acts on the returned value.
    const TTrackListTarget target{state.TrackList, state.DefaultSong, state.SongMax, state.ListFixedVolume};
    // A list holding one empty string is not empty: it gives a file with a single blank line and
    // goes through the loader.
    if (lines.isEmpty()) {
        TTrackListFile::Reset(target);
        return false;
    }
    // The join puts line ends between the lines and the addition closes the last one, so "a" and
    // "b" become "a\r\nb\r\n".
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    return TTrackListFile(TCodePage::Western).LoadTrackList(bytes, target).Loaded;
}
