// TFakeEngine: recording and scripted answers.
#include "TFakeEngine.h"

#include <QStringList>

namespace {

template <typename Map, typename Key>
auto ValueOr(const Map& map, const Key& key) -> typename Map::mapped_type
{
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

const QStringList NoArguments = {"Init", "Shutdown", "Stop", "Resume", "Idle", "ReloadCatalogue"};

} // namespace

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

bool IsCommandOrOption(const TEngineCall& call)
{
    static const QStringList commands = {"LoadGame", "StartSong", "Stop",
                                         "Resume",   "Idle",      "ReloadCatalogue"};
    return commands.contains(call.Op) ||
           (call.Op.startsWith(QLatin1String("Set")) && call.Op != QLatin1String("SetChannelLevel"));
}

void TFakeEngine::SetNumGames(int count)
{
    std::lock_guard lock(FMutex);
    FNumGames = count;
}

TEngineGame& TFakeEngine::Game(int game)
{
    std::lock_guard lock(FMutex);
    return FGames[game];
}

void TFakeEngine::SetRomFile(int game, int file, const TEngineRomFile& rom)
{
    std::lock_guard lock(FMutex);
    FRomFiles[{game, file}] = rom;
}

void TFakeEngine::SetNumStreams(int game, int streams)
{
    std::lock_guard lock(FMutex);
    FStreams[game] = streams;
}

void TFakeEngine::SetNumChannels(int stream, int channels)
{
    std::lock_guard lock(FMutex);
    FChannels[stream] = channels;
}

void TFakeEngine::SetChannelName(int stream, int channel, const QString& name)
{
    std::lock_guard lock(FMutex);
    FChannelNames[{stream, channel}] = name;
}

void TFakeEngine::SetDefaultLevel(int stream, int channel, int level)
{
    std::lock_guard lock(FMutex);
    FDefaultLevels[{stream, channel}] = level;
}

void TFakeEngine::SetVersion(const QString& version)
{
    std::lock_guard lock(FMutex);
    FVersion = version;
}

void TFakeEngine::SetCurGame(int game)
{
    std::lock_guard lock(FMutex);
    FCurGame = game;
}

void TFakeEngine::SetMaxSong(int song)
{
    std::lock_guard lock(FMutex);
    FMaxSong = song;
}

void TFakeEngine::SetNormalizeGain(int percent)
{
    std::lock_guard lock(FMutex);
    FNormalizeGain = percent;
}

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

void TFakeEngine::Command(const QString& op, int arg)
{
    const TEngineCall call{op, arg};
    Record(call);
    if (OnCommandOrOption)
        OnCommandOrOption(call);
    if (OnCommand)
        OnCommand(op, arg);
}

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

void TFakeEngine::Shutdown()
{
    Record({QStringLiteral("Shutdown")});
}

int TFakeEngine::ReloadCatalogue()
{
    Command(QStringLiteral("ReloadCatalogue"), 0);
    return NumGames();
}

QString TFakeEngine::Version()
{
    Question(QStringLiteral("Version"));
    std::lock_guard lock(FMutex);
    return FVersion;
}

int TFakeEngine::NumGames()
{
    Question(QStringLiteral("NumGames"));
    std::lock_guard lock(FMutex);
    return FNumGames;
}

TEngineGame TFakeEngine::GameInfo(int game)
{
    Question(QStringLiteral("GameInfo"), game);
    std::lock_guard lock(FMutex);
    return ValueOr(FGames, game);
}

TEngineRomFile TFakeEngine::RomFile(int game, int file)
{
    Question(QStringLiteral("RomFile"), game, file);
    std::lock_guard lock(FMutex);
    return ValueOr(FRomFiles, std::pair{game, file});
}

int TFakeEngine::NumStreams(int game)
{
    Question(QStringLiteral("NumStreams"), game);
    std::lock_guard lock(FMutex);
    return ValueOr(FStreams, game);
}

int TFakeEngine::NumChannels(int stream)
{
    Question(QStringLiteral("NumChannels"), stream);
    std::lock_guard lock(FMutex);
    return ValueOr(FChannels, stream);
}

QString TFakeEngine::ChannelName(int stream, int channel)
{
    Question(QStringLiteral("ChannelName"), stream, channel);
    std::lock_guard lock(FMutex);
    return ValueOr(FChannelNames, std::pair{stream, channel});
}

int TFakeEngine::DefaultLevel(int stream, int channel)
{
    Question(QStringLiteral("DefaultLevel"), stream, channel);
    std::lock_guard lock(FMutex);
    return ValueOr(FDefaultLevels, std::pair{stream, channel});
}

int TFakeEngine::CurGame()
{
    Question(QStringLiteral("CurGame"));
    std::lock_guard lock(FMutex);
    return FCurGame;
}

int TFakeEngine::MaxSong()
{
    Question(QStringLiteral("MaxSong"));
    std::lock_guard lock(FMutex);
    return FMaxSong;
}

int TFakeEngine::NormalizeGain()
{
    Question(QStringLiteral("NormalizeGain"));
    std::lock_guard lock(FMutex);
    return FNormalizeGain;
}

bool TFakeEngine::IdleResting()
{
    Question(QStringLiteral("IdleResting"));
    return FIdleResting.load();
}

void TFakeEngine::AnswerRomPath(char* buffer)
{
    Record({QStringLiteral("AnswerRomPath"), 0, 0, 0, QString::fromUtf8(buffer)});
}

void TFakeEngine::AnswerWavPath(char* buffer)
{
    Record({QStringLiteral("AnswerWavPath"), 0, 0, 0, QString::fromUtf8(buffer)});
}
