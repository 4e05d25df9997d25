// TFakeEngine: recording and scripted answers.
#include "TFakeEngine.h"

#include <QStringList>

namespace {

// Keeps two kinds of data behind one mutex: the answers a test sets and the list of calls made.
// Questions go through Ask, which records them if wanted and then reads the tables, where ValueOr
// turns a missing key into an empty value without adding it. Commands and options are recorded
// first and then passed to the test's hooks with the lock released, so a hook may call back into
// the engine. Events take the opposite way, from Fire to the handler stored by Init.
template <typename Map, typename Key>
auto ValueOr(const Map& map, const Key& key) -> typename Map::mapped_type
{
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

const QStringList NoArguments = {"Init", "Shutdown", "Stop", "Resume", "Idle", "ReloadCatalogue"};

} // namespace

// Builds the text by the kind of call. The last form shows the first argument alone: RomFile for
// game 0 and file 2 reads "RomFile 0", and a question without arguments, such as Version, reads
// "Version 0".
QString ShortText(const TEngineCall& call)
{
    if (NoArguments.contains(call.Op))
        return call.Op;
    if (call.Op.startsWith(QLatin1String("Answer")))
        return call.Op + QLatin1Char(' ') + call.Text;
    if (call.Op == QLatin1String("SetChannelLevel"))
        return QStringLiteral("%1 %2 %3 %4").arg(call.Op).arg(call.A).arg(call.B).arg(call.C);
    return QStringLiteral("%1 %2").arg(call.Op).arg(call.A);
}

// Options are recognised by the prefix "Set", so a new option needs no entry here, while a new
// command must be added to the list. Init and Shutdown count as neither.
bool IsCommandOrOption(const TEngineCall& call)
{
    static const QStringList commands = {"LoadGame", "StartSong", "Stop",
                                         "Resume",   "Idle",      "ReloadCatalogue"};
    return commands.contains(call.Op) ||
           (call.Op.startsWith(QLatin1String("Set")) && call.Op != QLatin1String("SetChannelLevel"));
}

void TFakeEngine::SetNumGames(int count)
{
    Locked([&] { FNumGames = count; });
}

// Creates an empty record on first use. The lock covers the lookup and not the filling, so fill
// the record before another thread asks for it. The reference survives later additions, since a
// std::map does not move its elements.
TEngineGame& TFakeEngine::Game(int game)
{
    std::lock_guard lock(FMutex);
    return FGames[game];
}

void TFakeEngine::SetRomFile(int game, int file, const TEngineRomFile& rom)
{
    Locked([&] { FRomFiles[{game, file}] = rom; });
}

void TFakeEngine::SetNumStreams(int game, int streams)
{
    Locked([&] { FStreams[game] = streams; });
}

void TFakeEngine::SetNumChannels(int stream, int channels)
{
    Locked([&] { FChannels[stream] = channels; });
}

void TFakeEngine::SetChannelName(int stream, int channel, const QString& name)
{
    Locked([&] { FChannelNames[{stream, channel}] = name; });
}

void TFakeEngine::SetDefaultLevel(int stream, int channel, int level)
{
    Locked([&] { FDefaultLevels[{stream, channel}] = level; });
}

void TFakeEngine::SetVersion(const QString& version)
{
    Locked([&] { FVersion = version; });
}

void TFakeEngine::SetCurGame(int game)
{
    Locked([&] { FCurGame = game; });
}

void TFakeEngine::SetMaxSong(int song)
{
    Locked([&] { FMaxSong = song; });
}

void TFakeEngine::SetNormalizeGain(int percent)
{
    Locked([&] { FNormalizeGain = percent; });
}

// Gives 0 until Init has set a handler. No lock is held during the event, so the handler may
// question or command the engine from inside it.
int TFakeEngine::Fire(int event, void* data, int value)
{
    return FHandler ? FHandler->OnEngineEvent(event, data, value) : 0;
}

std::vector<TEngineCall> TFakeEngine::Calls() const
{
    std::lock_guard lock(FMutex);
    return FCalls;
}

std::vector<TEngineCall> TFakeEngine::CallsOf(const QString& op) const
{
    std::lock_guard lock(FMutex);
    std::vector<TEngineCall> out;
    for (const auto& c : FCalls)
        if (c.Op == op)
            out.push_back(c);
    return out;
}

// Leaves the locking to CallsOf; taking the mutex here as well would deadlock, as it is not
// recursive.
int TFakeEngine::Count(const QString& op) const
{
    return static_cast<int>(CallsOf(op).size());
}

std::vector<TEngineCall> TFakeEngine::OptionCalls() const
{
    std::lock_guard lock(FMutex);
    std::vector<TEngineCall> out;
    for (const auto& c : FCalls)
        if (c.Op.startsWith(QLatin1String("Set")) && c.Op != QLatin1String("SetChannelLevel"))
            out.push_back(c);
    return out;
}

// Forgets the calls but keeps the answers, the hooks and the handler, so a test can clear after
// its setup and check what follows.
void TFakeEngine::Clear()
{
    std::lock_guard lock(FMutex);
    FCalls.clear();
}

void TFakeEngine::Record(TEngineCall call)
{
    std::lock_guard lock(FMutex);
    FCalls.push_back(std::move(call));
}

void TFakeEngine::Question(const QString& op, int a, int b)
{
    if (RecordGetters)
        Record({op, a, b});
}

// The call is recorded before the hooks run, so a hook that reads Calls already finds it, and
// events fired by a hook come after it. OnCommandOrOption runs before OnCommand.
void TFakeEngine::Command(const QString& op, int arg)
{
    const TEngineCall call{op, arg};
    Record(call);
    if (OnCommandOrOption)
        OnCommandOrOption(call);
    if (OnCommand)
        OnCommand(op, arg);
}

// Works as Command does, except that OnCommand is not told about options.
void TFakeEngine::Option(const QString& op, int value)
{
    const TEngineCall call{op, value};
    Record(call);
    if (OnCommandOrOption)
        OnCommandOrOption(call);
}

int TFakeEngine::Init(TEngineEventHandler* handler)
{
    FHandler = handler;
    Record({QStringLiteral("Init")});
    return 0;
}

// The handler stays set, so Fire still reaches it after this call and it must still exist then.
void TFakeEngine::Shutdown()
{
    Record({QStringLiteral("Shutdown")});
}

// The count is read after the hooks have run. A hook that calls SetNumGames(3) on this command
// therefore makes it return 3, as if the reload had found new games.
int TFakeEngine::ReloadCatalogue()
{
    Command(QStringLiteral("ReloadCatalogue"), 0);
    return NumGames();
}

QString TFakeEngine::Version()
{
    return Ask(QStringLiteral("Version"), 0, 0, [&] { return FVersion; });
}

int TFakeEngine::NumGames()
{
    return Ask(QStringLiteral("NumGames"), 0, 0, [&] { return FNumGames; });
}

TEngineGame TFakeEngine::GameInfo(int game)
{
    return Ask(QStringLiteral("GameInfo"), game, 0, [&] { return ValueOr(FGames, game); });
}

TEngineRomFile TFakeEngine::RomFile(int game, int file)
{
    return Ask(QStringLiteral("RomFile"), game, file, [&] {
        return ValueOr(FRomFiles, std::pair{game, file});
    });
}

int TFakeEngine::NumStreams(int game)
{
    return Ask(QStringLiteral("NumStreams"), game, 0, [&] { return ValueOr(FStreams, game); });
}

int TFakeEngine::NumChannels(int stream)
{
    return Ask(QStringLiteral("NumChannels"), stream, 0, [&] { return ValueOr(FChannels, stream); });
}

QString TFakeEngine::ChannelName(int stream, int channel)
{
    return Ask(QStringLiteral("ChannelName"), stream, channel, [&] {
        return ValueOr(FChannelNames, std::pair{stream, channel});
    });
}

int TFakeEngine::DefaultLevel(int stream, int channel)
{
    return Ask(QStringLiteral("DefaultLevel"), stream, channel, [&] {
        return ValueOr(FDefaultLevels, std::pair{stream, channel});
    });
}

int TFakeEngine::CurGame()
{
    return Ask(QStringLiteral("CurGame"), 0, 0, [&] { return FCurGame; });
}

int TFakeEngine::MaxSong()
{
    return Ask(QStringLiteral("MaxSong"), 0, 0, [&] { return FMaxSong; });
}

int TFakeEngine::NormalizeGain()
{
    return Ask(QStringLiteral("NormalizeGain"), 0, 0, [&] { return FNormalizeGain; });
}

// The flag is atomic and read without the mutex, so unlike the other questions this one does not
// go through Ask.
bool TFakeEngine::IdleResting()
{
    Question(QStringLiteral("IdleResting"));
    return FIdleResting.load();
}

// Reads the buffer up to its terminator and records a copy of the text, so the caller may reuse
// the buffer at once. Answers are recorded even when RecordGetters is off.
void TFakeEngine::AnswerRomPath(char* buffer)
{
    Record({QStringLiteral("AnswerRomPath"), 0, 0, 0, QString::fromUtf8(buffer)});
}

void TFakeEngine::AnswerWavPath(char* buffer)
{
    Record({QStringLiteral("AnswerWavPath"), 0, 0, 0, QString::fromUtf8(buffer)});
}
