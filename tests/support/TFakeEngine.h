// TFakeEngine: a scripted engine for tests. Records every named call with its arguments, answers
// the questions from tables the test fills, and plays events to the handler from any thread.
#pragma once

#include "TEngine.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

struct TEngineCall
{
    TEngineCall() = default;
    TEngineCall(QString op, int a = 0, int b = 0, int c = 0, QString text = {})
        : Op(std::move(op)), A(a), B(b), C(c), Text(std::move(text))
    {
    }

    QString Op; // the operation's name: "StartSong", "SetFixedVolume", "SetChannelLevel", ...
    int A = 0;
    int B = 0;
    int C = 0;
    QString Text; // AnswerRomPath, AnswerWavPath: the buffer's text

    bool operator==(const TEngineCall&) const = default;
};

// A call as a short text: its name, then its arguments ("StartSong 5", "SetWavLog 0", "Stop",
// "AnswerRomPath sf2.zip").
QString ShortText(const TEngineCall& call);
// True for the commands and the options (not the channel levels, the questions or the answers).
bool IsCommandOrOption(const TEngineCall& call);

class TFakeEngine : public TEngine
{
public:
    // The answers. Unknown games, files and channels give empty records, zeros and empty texts.
    void SetNumGames(int count);
    // The game's record, to fill; the number of games stays as set.
    TEngineGame& Game(int game);
    void SetRomFile(int game, int file, const TEngineRomFile& rom);
    void SetNumStreams(int game, int streams);
    void SetNumChannels(int stream, int channels);
    void SetChannelName(int stream, int channel, const QString& name);
    void SetDefaultLevel(int stream, int channel, int level);
    void SetVersion(const QString& version);
    void SetCurGame(int game);
    void SetMaxSong(int song);
    void SetNormalizeGain(int percent);
    void SetIdleResting(bool resting) { FIdleResting.store(resting); }

    // Called inside a command (on the caller's thread), after the call is recorded, with the
    // command's name and argument; may fire events.
    std::function<void(const QString& command, int arg)> OnCommand;
    // Called with every command and option, after it is recorded, on the caller's thread.
    std::function<void(const TEngineCall& call)> OnCommandOrOption;

    // Plays an event to the handler given to Init, on the calling thread.
    int Fire(int event, void* data = nullptr, int value = 0);

    // Copies of the calls so far (thread-safe); Clear forgets them.
    std::vector<TEngineCall> Calls() const;
    std::vector<TEngineCall> CallsOf(const QString& op) const;
    int Count(const QString& op) const;
    // The engine's options as set so far: the calls named Set..., but for the channel levels.
    std::vector<TEngineCall> OptionCalls() const;
    void Clear();

    // With recording off, the questions are not recorded (they are many and rarely asserted).
    bool RecordGetters = false;

    int Init(TEngineEventHandler* handler) override;
    void Shutdown() override;

    void LoadGame(int game) override { Command(QStringLiteral("LoadGame"), game); }
    void StartSong(int song) override { Command(QStringLiteral("StartSong"), song); }
    void Stop() override { Command(QStringLiteral("Stop"), 0); }
    void Resume() override { Command(QStringLiteral("Resume"), 0); }
    void Idle() override { Command(QStringLiteral("Idle"), 0); }
    int ReloadCatalogue() override;

    void SetSampleRate(int rate) override { Option(QStringLiteral("SetSampleRate"), rate); }
    void SetStartSong(int song) override { Option(QStringLiteral("SetStartSong"), song); }
    void SetWavLog(bool on) override { Option(QStringLiteral("SetWavLog"), on); }
    void SetNormalize(bool on) override { Option(QStringLiteral("SetNormalize"), on); }
    void SetKeepNormalize(bool keep) override { Option(QStringLiteral("SetKeepNormalize"), keep); }
    void SetFixedVolume(int percent) override { Option(QStringLiteral("SetFixedVolume"), percent); }
    void SetFadeVolume(int percent) override { Option(QStringLiteral("SetFadeVolume"), percent); }
    void SetStereoMix(int percent) override { Option(QStringLiteral("SetStereoMix"), percent); }
    void SetChannelLevel(int stream, int channel, int level) override
    {
        Record({QStringLiteral("SetChannelLevel"), stream, channel, level});
    }

    QString Version() override;
    int NumGames() override;
    TEngineGame GameInfo(int game) override;
    TEngineRomFile RomFile(int game, int file) override;
    int NumStreams(int game) override;
    int NumChannels(int stream) override;
    QString ChannelName(int stream, int channel) override;
    int DefaultLevel(int stream, int channel) override;

    int CurGame() override;
    int MaxSong() override;
    int NormalizeGain() override;
    bool IdleResting() override;

    void AnswerRomPath(char* buffer) override;
    void AnswerWavPath(char* buffer) override;

private:
    void Record(TEngineCall call);
    void Question(const QString& op, int a = 0, int b = 0);
    // Runs read or write under the lock that guards the answers.
    template <typename F> auto Locked(F f)
    {
        std::lock_guard lock(FMutex);
        return f();
    }
    // A question: recorded when RecordGetters is on, then answered from the tables.
    template <typename F> auto Ask(const QString& op, int a, int b, F read)
    {
        Question(op, a, b);
        return Locked(read);
    }
    void Command(const QString& op, int arg);
    void Option(const QString& op, int value);

    mutable std::mutex FMutex;
    std::vector<TEngineCall> FCalls;
    int FNumGames = 0;
    std::map<int, TEngineGame> FGames;
    std::map<std::pair<int, int>, TEngineRomFile> FRomFiles;
    std::map<int, int> FStreams;
    std::map<int, int> FChannels;
    std::map<std::pair<int, int>, QString> FChannelNames;
    std::map<std::pair<int, int>, int> FDefaultLevels;
    QString FVersion;
    int FCurGame = 0;
    int FMaxSong = 0;
    int FNormalizeGain = 0;
    std::atomic<bool> FIdleResting{false};
    TEngineEventHandler* FHandler = nullptr;
};
