// Engine: catalogue answers, game loading, playback and idle service of libm1.so.
#include "Engine.h"

#include "RomArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// The engine's version and the libgme its renderer was built against, e.g. "0.7.0 (gme 0.6.3)".
std::string VersionText()
{
    return std::string("0.7.0 (gme ") + M1_GME_VERSION + ")";
}
constexpr int DefaultLevel = 100;
// 47 blocks span the output latency: the player delays its meter by as many blocks.
constexpr int LatencyBlocks = 47;
constexpr int LatencyMilliseconds = 200;
// ROM files larger than this are not music the engine can play; refuse rather than exhaust memory.
constexpr uint64_t MaxRomSize = RenderProtocol::MaxMusicBytes;
// A renderer that owes an answer for longer than the deadline of 24 blocks (about 100 ms; the output
// queue holds 47) is killed. A renderer's very first answer may also take its start-up time.
// Requests are sized to the deadline: while the renderer's speed is not known (a song or a set of
// levels just started) a request asks for at most 8 blocks (about 34 ms), so a renderer must render
// at a third of real time at least; once an answer has said how long it took, requests may ask for
// as much as a quarter of the deadline renders, up to 32 blocks.
constexpr int RequestBlocks = 8;
constexpr int MaxRequestBlocks = 32;
constexpr int DeadlineBlocks = 24;
constexpr auto Deadline = std::chrono::milliseconds(DeadlineBlocks * LatencyMilliseconds / LatencyBlocks);
constexpr auto StartUpAllowance = std::chrono::milliseconds(500);
constexpr int64_t ShortWaitMilliseconds = 20;
// Every request costs a round trip through both processes, whatever its size, so the queue is topped
// up once 16 blocks are missing rather than at every idle call: the 31 still queued (less the
// device's own buffer) outlast the deadline.
constexpr int BatchBlocks = 16;

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The catalogue ships beside the library; M1_CATALOGUE names another one (for tests).
std::string CataloguePath()
{
    if (const char* env = std::getenv("M1_CATALOGUE"); env && *env)
        return env;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CataloguePath), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        size_t slash = lib.rfind('/');
        return (slash == std::string::npos ? std::string() : lib.substr(0, slash + 1)) + "m1games.txt";
    }
    return "m1games.txt";
}

// The user's catalogue beside the engine's: its name with ".user" before the extension
// (m1games.user.txt). Read after the engine's own, so that the shipped entries always win.
std::string UserCataloguePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".user";
    return path.substr(0, dot) + ".user" + path.substr(dot);
}

// Reads the engine's catalogue and the user's; every problem is one line on stderr.
Catalogue ReadCatalogues()
{
    const std::string path = CataloguePath();
    const std::string userPath = UserCataloguePath(path);
    std::string text, userText, error;
    if (!Catalogue::ReadFile(path, text, error))
        std::fprintf(stderr, "m1: the catalogue %s cannot be read (%s); no games are known\n", path.c_str(),
                     error.c_str());
    // Most users have no catalogue of their own: its absence is no news.
    if (!Catalogue::ReadFile(userPath, userText, error) && error != std::strerror(ENOENT))
        std::fprintf(stderr, "m1: the catalogue %s cannot be read (%s); its games are left out\n",
                     userPath.c_str(), error.c_str());
    Catalogue catalogue;
    for (const std::string& message : catalogue.Parse({{path, text}, {userPath, userText}}))
        std::fprintf(stderr, "m1: %s\n", message.c_str());
    return catalogue;
}

struct TGameRef
{
    int File;
    int Game;
};
TGameRef Split(int arg)
{
    return {(arg >> 16) & 0xFFFF, arg & 0xFFFF};
}

// Callbacks this thread is inside of: a shutdown called from one cannot wait for it.
thread_local int CallbacksOnThisThread = 0;

} // namespace

int Engine::Notify(unsigned session, int event, void* data, int value)
{
    std::unique_lock lock(FLock);
    if (session != FSession || !FInitDone || !FCallback)
        return 0;
    m1snd_callback_t callback = FCallback;
    void* user = FUser;
    ++FCallbacksRunning;
    ++CallbacksOnThisThread;
    lock.unlock();
    int result = callback(user, static_cast<unsigned char>(event), data, value);
    lock.lock();
    --CallbacksOnThisThread;
    if (--FCallbacksRunning == 0)
        FCallbacksDone.notify_all();
    return result;
}

void Engine::EndSessionLocked(std::unique_lock<std::mutex>& lock)
{
    ++FSession;
    FCallbacksDone.wait(lock, [&] { return FCallbacksRunning <= CallbacksOnThisThread; });
}

int Engine::Init(void* user, m1snd_callback_t callback)
{
    Catalogue catalogue = ReadCatalogues();

    std::unique_lock lock(FLock);
    if (FInitDone)
        StopGameLocked();
    EndSessionLocked(lock);
    FCatalogue = std::move(catalogue);
    FCallback = callback;
    FUser = user;
    FStage.SetRate(FRate);
    FStage.SnapFade();
    FBlockFrames = std::max(16, (FRate * LatencyMilliseconds / 1000 + LatencyBlocks / 2) / LatencyBlocks);
    FSink = std::make_unique<AudioSink>(FRate);
    // The device's own buffer is heard after the queue: together they make the latency.
    FQueueTarget =
        std::max<int64_t>(FBlockFrames, int64_t(FBlockFrames) * LatencyBlocks - FSink->DeviceFrames());
    FInitDone = true;
    SpawnSpareLocked();
    return 1;
}

void Engine::Shutdown()
{
    // The idle lock is not taken: an idle service reports its blocks without it and stops at the
    // end of the session. A callback under way is waited for, so that none runs after we return;
    // the player's callback must therefore not wait for the thread that shuts the engine down.
    std::unique_lock lock(FLock);
    StopGameLocked();
    FSpare.reset();
    FSink.reset();
    FCallback = nullptr;
    FUser = nullptr;
    FInitDone = false;
    EndSessionLocked(lock);
}

void Engine::StopGameLocked()
{
    FWav.Close();
    if (FSink)
        FSink->Clear();
    FRenderer.reset();
    FExpect.clear();
    FLoaded = TLoaded();
    FWarnings.clear();
    FLevels.clear();
    FCurGame = -1;
    FCurSong = -1;
    FEnded = FEndReported = false;
    ++FSerial;
}

int Engine::Run(int command, int arg)
{
    switch (command) {
    case M1_CMD_START_SONG:
        return StartSong(arg);
    case M1_CMD_LOAD_GAME:
        return LoadGame(arg);
    case M1_CMD_STOP:
    case M1_CMD_RESUME: {
        std::lock_guard lock(FLock);
        FPaused = command == M1_CMD_STOP;
        if (FSink)
            FSink->Pause(FPaused);
        return 0;
    }
    case M1_CMD_IDLE:
        return Idle();
    case M1_CMD_RELOAD_CATALOGUE:
        return ReloadCatalogue();
    default:
        return 0;
    }
}

int Engine::ReloadCatalogue()
{
    // Read without the lock: the files may be large, and playback goes on meanwhile.
    Catalogue fresh = ReadCatalogues();
    std::lock_guard lock(FLock);
    if (!FInitDone)
        return 0;
    const auto& games = fresh.Games();
    const bool stays =
        FCurGame >= 0 && FCurGame < static_cast<int>(games.size()) &&
        games[static_cast<size_t>(FCurGame)].Name == FCatalogue.Games()[static_cast<size_t>(FCurGame)].Name;
    if (!stays)
        StopGameLocked(); // also drops a load under way: its game number meant the old catalogue
    FCatalogue = std::move(fresh);
    return static_cast<int>(FCatalogue.Games().size());
}

std::string Engine::ReadGame(const TGameEntry& entry, const TGameEntry* parent, const std::string& setPath,
                             const std::string& parentPath, TLoaded& loaded)
{
    const std::string set = "set " + entry.Name + ": ";
    RomArchive own, inherited;
    std::string error;
    if (!setPath.empty() && !own.Open(setPath, &error))
        return set + entry.Name + ".zip cannot be read as a ZIP archive (" + error + ")";
    if (parent && !parentPath.empty() && !inherited.Open(parentPath, &error))
        return set + parent->Name + ".zip cannot be read as a ZIP archive (" + error + ")";
    if (!own.IsOpen() && !inherited.IsOpen())
        return set + "the ROM set file " + entry.Name + ".zip was not found" +
               (parent ? " (nor its parent " + parent->Name + ".zip)" : "");

    const std::string where = entry.Name + ".zip" + (parent ? " or " + parent->Name + ".zip" : "");
    loaded.Layout = entry.Layout;
    // Every file is found and sized first, so that a game past the bound is refused before anything
    // is read; files found by name have no size in the catalogue to bound them.
    struct TFound
    {
        const RomArchive* Zip;
        int64_t Index;
    };
    std::vector<TFound> found;
    uint64_t total = 0;
    for (const TRomFile& rom : entry.Roms) {
        const RomArchive* zip = &own;
        int64_t index = own.Find(rom.Crc, rom.Name);
        if (index < 0)
            zip = &inherited, index = inherited.Find(rom.Crc, rom.Name);
        if (index < 0) {
            // Not there by CRC-32: a file of that name with other contents is a bad dump, not a gap.
            for (const RomArchive* z : {&own, &inherited}) {
                int64_t byName = z->Find(0, rom.Name);
                if (byName >= 0)
                    return set + "ROM file " + rom.Name + " has the wrong CRC-32 " +
                           Hex(z->EntryCrc(byName)) + " (expected " + Hex(rom.Crc) + ")";
            }
            return set + "ROM file " + rom.Name + " (CRC-32 " + Hex(rom.Crc) + ") is missing from " + where;
        }
        if (rom.Size != 0 && zip->EntrySize(index) != rom.Size)
            return set + "ROM file " + rom.Name + " has the wrong size " +
                   std::to_string(zip->EntrySize(index)) + " (expected " + std::to_string(rom.Size) + ")";
        total += zip->EntrySize(index);
        if (total > MaxGameRomBytes)
            return set + "its ROM files hold more than the " + std::to_string(MaxGameRomBytes >> 20) +
                   " MiB the engine loads for one game";
        found.push_back({zip, index});
    }
    std::vector<uint64_t> songSizes;
    for (size_t i = 0; i < entry.Roms.size(); ++i)
        if (entry.Roms[i].Song)
            songSizes.push_back(found[i].Zip->EntrySize(found[i].Index));
    if (songSizes.empty())
        return set + "the catalogue names no music file";
    std::unique_ptr<MusicMemory> memory = MusicMemory::Make(songSizes, &error);
    if (!memory)
        return set + "its music cannot be kept (" + error + ")";
    for (size_t i = 0; i < entry.Roms.size(); ++i) {
        const TRomFile& rom = entry.Roms[i];
        std::vector<uint8_t> data;
        if (!found[i].Zip->Read(found[i].Index, MaxRomSize, data, &error))
            return set + "ROM file " + rom.Name + " cannot be read (" + error + ")";
        if (rom.Song) {
            if (!memory->Write(loaded.SongNames.size(), data, &error))
                return set + "ROM file " + rom.Name + " cannot be kept (" + error + ")";
            loaded.SongNames.push_back(rom.Name);
        }
    }
    if (!memory->Seal(&error))
        return set + "its music cannot be kept (" + error + ")";
    loaded.Music = std::move(memory);
    return {};
}

// Hands one music file to a renderer: the game's music memory travels with the request, and the
// renderer maps only the file's own part of it.
bool Engine::SendOpen(RendererProcess& renderer, const TLoaded& loaded, size_t song, int tag)
{
    const MusicMemory::TFile& file = loaded.Music->File(song);
    return renderer.Send(RenderProtocol::Open, static_cast<int>(file.Size), static_cast<int>(file.Offset),
                         tag, {}, loaded.Music->Fd());
}

// The renderer opens every music file of the game once (the first of a multi-track file) and
// tells the voices and the number of tracks. A file it cannot play costs only its own song, which
// then ends at once: one bad rip must not silence the rest of a set. Only a set none of whose files
// plays fails to load.
std::string Engine::ProbeSongs(std::unique_ptr<RendererProcess>& renderer, const TGameEntry& entry, int rate,
                               TLoaded& loaded, std::vector<std::string>& warnings)
{
    const std::string set = "set " + entry.Name + ": ";
    const bool tracks = entry.Layout == TMusicLayout::Tracks;
    const size_t count = tracks ? 1 : loaded.SongCount();
    loaded.Refused.assign(loaded.SongCount(), std::string());
    // A renderer still starting up (not yet greeted) may take its start-up time on top.
    bool fresh = !renderer->Ready();
    std::string firstError;
    bool anyPlays = false;
    for (size_t i = 0; i < count; ++i) {
        const std::string file = " (" + loaded.SongNames[i] + ")";
        if (!renderer || !renderer->Alive() || !SendOpen(*renderer, loaded, i, 0)) {
            // Not this music's doing: the renderer ended before it was asked (or a file before this
            // one ended it). One more.
            std::string error;
            renderer = RendererProcess::Spawn(rate, &error);
            fresh = true;
            if (!renderer)
                return set + "the emulator cannot be started" + (error.empty() ? "" : " (" + error + ")");
            if (!SendOpen(*renderer, loaded, i, 0))
                return set + "the emulator cannot be reached" + file;
        }
        auto until = std::chrono::steady_clock::now() + Deadline + (fresh ? StartUpAllowance : Deadline * 0);
        std::string refused;
        for (;;) {
            RenderProtocol::TRenderHeader h;
            std::string payload;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            auto got = renderer->Receive(static_cast<int>(std::max<int64_t>(0, left.count())), h, payload);
            if (got == RendererProcess::TReceive::Dead) {
                refused = "the music data crashed the emulator";
                renderer.reset();
                break;
            }
            if (got == RendererProcess::TReceive::Nothing) {
                refused = "the emulator stopped responding";
                renderer.reset(); // killed: it may still be chewing on this file
                break;
            }
            if (h.Type == RenderProtocol::Warning) {
                warnings.push_back(loaded.SongNames[i] + ": " + payload);
                continue;
            }
            if (h.Type == RenderProtocol::Failed) {
                refused = "unsupported music data (" + payload + ")";
                break;
            }
            if (h.Type != RenderProtocol::Opened)
                return set + "the emulator answered out of turn" + file;
            if (!anyPlays) {
                size_t from = 0;
                for (size_t nl; (nl = payload.find('\n', from)) != std::string::npos; from = nl + 1)
                    loaded.VoiceNames.push_back(payload.substr(from, nl - from));
                loaded.MaxSong = tracks ? h.Arg[0] - 1 : static_cast<int>(loaded.SongCount()) - 1;
            }
            anyPlays = true;
            break;
        }
        fresh = false;
        if (!refused.empty()) {
            if (firstError.empty())
                firstError = set + refused + file;
            loaded.Refused[i] = refused;
            warnings.push_back(loaded.SongNames[i] + ": not played: " + refused);
        }
    }
    if (!anyPlays)
        return firstError;
    if (!renderer) {
        // The last file ended the renderer; the game's first song needs one.
        std::string error;
        renderer = RendererProcess::Spawn(rate, &error);
        if (!renderer)
            return set + "the emulator cannot be started" + (error.empty() ? "" : " (" + error + ")");
    }
    return {};
}

void Engine::SpawnSpareLocked()
{
    if (FSpare && FSpare->Alive())
        return;
    std::string error;
    FSpare = RendererProcess::Spawn(FRate, &error);
    if (!FSpare)
        std::fprintf(stderr, "m1: %s\n", error.c_str());
}

std::unique_ptr<RendererProcess> Engine::TakeSpareLocked(std::string* error)
{
    std::unique_ptr<RendererProcess> taken = std::move(FSpare);
    if (!taken || !taken->Alive())
        taken = RendererProcess::Spawn(FRate, error);
    return taken;
}

int Engine::LoadGame(int game)
{
    TGameEntry entry, parentEntry;
    bool hasParent = false, known = false;
    unsigned serial, session;
    int rate;
    auto fail = [&](const std::string& text) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        Notify(session, M1_EVT_LOAD_FAILED, buffer.data(), 0);
        return 0;
    };
    {
        std::lock_guard lock(FLock);
        if (!FInitDone)
            return 0;
        StopGameLocked();
        serial = FSerial;
        session = FSession;
        rate = FRate; // read here: the load goes on outside the lock
        known = game >= 0 && game < static_cast<int>(FCatalogue.Games().size());
        if (known) {
            entry = FCatalogue.Games()[game];
            if (!entry.Parent.empty()) {
                int p = FCatalogue.FindGame(entry.Parent);
                if (p >= 0)
                    parentEntry = FCatalogue.Games()[p], hasParent = true;
            }
        }
    }
    if (!known) // reported like any other failed load
        return fail("there is no game number " + std::to_string(game) + " in the catalogue");

    // Ask the player where the ZIP files are: the set's own, then the parent's.
    auto ask = [&](const std::string& name) {
        std::vector<char> buffer(M1SND_PATH_BUFFER_SIZE, 0);
        std::snprintf(buffer.data(), buffer.size(), "%s.zip", name.c_str());
        int found = Notify(session, M1_EVT_ROM_FILE, buffer.data(), 0);
        buffer.back() = 0;
        return found == 1 ? std::string(buffer.data()) : std::string();
    };
    std::string setPath = ask(entry.Name);
    std::string parentPath = hasParent ? ask(parentEntry.Name) : std::string();

    TLoaded loaded;
    std::string error = ReadGame(entry, hasParent ? &parentEntry : nullptr, setPath, parentPath, loaded);
    if (!error.empty())
        return fail(error);

    std::unique_ptr<RendererProcess> renderer;
    {
        std::lock_guard lock(FLock);
        renderer = TakeSpareLocked(&error);
    }
    if (!renderer)
        return fail("set " + entry.Name + ": the emulator cannot be started (" + error + ")");
    std::vector<std::string> warnings;
    error = ProbeSongs(renderer, entry, rate, loaded, warnings);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "m1: set %s: %s\n", entry.Name.c_str(), w.c_str());
    if (!error.empty())
        return fail(error);

    bool wav;
    {
        std::lock_guard lock(FLock);
        if (serial != FSerial || !FInitDone)
            return 0; // another load or a shutdown came in between; it wins
        FLoaded = std::move(loaded);
        FLevels.assign(FLoaded.VoiceNames.size(), DefaultLevel);
        FRenderer = std::move(renderer);
        FWarnings = warnings;
        FCurGame = game;
        FPaused = false;
        if (FSink)
            FSink->Pause(false);
        StartSongLocked(FStartSong >= 0 ? FStartSong : entry.DefaultSong);
        serial = FSerial;
        wav = FWavArmed;
    }
    Notify(session, M1_EVT_GAME_RUNNING, nullptr, 0);
    if (wav)
        OpenWavFile(serial);
    Notify(session, M1_EVT_PLAYBACK_STARTED, nullptr, 0);
    Notify(session, M1_EVT_WANT_IDLE, nullptr, 0);
    {
        // The next load finds a renderer ready; started after event 5, so it costs this one nothing.
        std::lock_guard lock(FLock);
        if (FInitDone)
            SpawnSpareLocked();
    }
    return 1;
}

bool Engine::StartSongLocked(int song)
{
    FWav.Close();
    if (FSink)
        FSink->Clear();
    ++FSerial;
    ++FTag; // whatever the renderer still says about the song left is dropped
    FExpect.clear();
    FBlockSeconds = 0; // a new song: its speed is not known
    FLevelsMoved = false;
    FCurSong = song;
    FEnded = FEndReported = false;
    FStage.SongStarted();
    bool files = FLoaded.Layout == TMusicLayout::Files;
    if (song < 0 || song > FLoaded.MaxSong || FLoaded.SongCount() == 0) {
        FEnded = true; // outside the game: silence that ends at once
        return false;
    }
    if (files && static_cast<size_t>(song) < FLoaded.Refused.size() && !FLoaded.Refused[song].empty()) {
        std::fprintf(stderr, "m1: song %d (%s) is not played: %s\n", song, FLoaded.SongNames[song].c_str(),
                     FLoaded.Refused[song].c_str());
        FEnded = true; // as a song outside the game: silence that ends at once
        return false;
    }
    if (!FRenderer || !FRenderer->Alive()) {
        std::string error;
        FRenderer = TakeSpareLocked(&error);
        SpawnSpareLocked();
        if (!FRenderer) {
            std::fprintf(stderr, "m1: song %d cannot be played: %s\n", song, error.c_str());
            FEnded = true;
            return false;
        }
        if (!files) { // a fresh renderer has no music open yet
            SendOpen(*FRenderer, FLoaded, 0, FTag);
            FExpect.push_back(RenderProtocol::Opened);
        }
    }
    // Nothing here waits: the answers are taken by the idle service, which also keeps the time.
    bool sent = true;
    if (files) {
        sent = SendOpen(*FRenderer, FLoaded, static_cast<size_t>(song), FTag);
        FExpect.push_back(RenderProtocol::Opened);
    }
    std::string levels(FLevels.begin(), FLevels.end());
    sent = sent && FRenderer->Send(RenderProtocol::Start, files ? 0 : song, 0, FTag, levels);
    FExpect.push_back(RenderProtocol::Started);
    FWaitingSince = std::chrono::steady_clock::now();
    if (!sent) {
        RenderFailedLocked("stopped taking requests");
        return false;
    }
    // The first render waits for the first idle call: the player sends the game's mixer levels
    // right after a load, and they must be heard from the first block.
    return true;
}

void Engine::RenderFailedLocked(const std::string& what)
{
    const TGameEntry* game = FCurGame >= 0 && FCurGame < static_cast<int>(FCatalogue.Games().size())
                                 ? &FCatalogue.Games()[FCurGame]
                                 : nullptr;
    std::fprintf(stderr, "m1: the emulator %s during song %d of %s; the song ends\n", what.c_str(), FCurSong,
                 game ? game->Name.c_str() : "the game");
    FRenderer.reset(); // killed; the next song start takes the spare
    FExpect.clear();
    FEnded = true;
}

void Engine::NoteWarningLocked(const std::string& warning)
{
    if (std::find(FWarnings.begin(), FWarnings.end(), warning) != FWarnings.end())
        return;
    FWarnings.push_back(warning);
    std::fprintf(stderr, "m1: %s\n", warning.c_str());
}

void Engine::SendLevelsLocked()
{
    if (!FRenderer || FEnded || FCurSong < 0)
        return;
    std::string levels(FLevels.begin(), FLevels.end());
    if (!FRenderer->Send(RenderProtocol::Levels, 0, 0, FTag, levels)) {
        RenderFailedLocked("stopped taking requests");
        return;
    }
    // The new levels may take more emulators: the next requests are small again until measured, and
    // the next idle call asks for whatever the queue lacks, so that the change is heard from there.
    FBlockSeconds = 0;
    FLevelsMoved = true;
    ++FLevelsSerial;
}

// Takes the renderer's answers without waiting, turns rendered frames into heard blocks, asks for
// more while the output queue is short, and ends a renderer that owes an answer past the deadline.
void Engine::PumpRendererLocked(std::vector<int16_t>& heard, int& blocks)
{
    using namespace RenderProtocol;
    const auto now = std::chrono::steady_clock::now();
    while (FRenderer && !FExpect.empty() && !FEnded) {
        TRenderHeader h;
        std::string payload;
        auto got = FRenderer->Receive(0, h, payload);
        if (got == RendererProcess::TReceive::Nothing)
            break;
        if (got == RendererProcess::TReceive::Dead) {
            RenderFailedLocked("crashed");
            return;
        }
        if (h.Arg[2] != FTag)
            continue;
        if (h.Type == Warning) {
            NoteWarningLocked(payload);
            continue;
        }
        FExpect.pop_front();
        FWaitingSince = now;
        if (h.Type == Failed) {
            std::fprintf(stderr, "m1: song %d cannot be played: %s\n", FCurSong, payload.c_str());
            FEnded = true;
            FExpect.clear();
            return;
        }
        if (h.Type != Rendered)
            continue;
        const int frames = std::clamp(h.Arg[0], 0, MaxRequestFrames) / FBlockFrames * FBlockFrames;
        if (frames > 0 && FRenderLevels == FLevelsSerial) // rendered with the levels now in force
            FBlockSeconds = std::max(1e-7, h.Arg[3] * 1e-6 * FBlockFrames / frames);
        const size_t at = heard.size();
        heard.resize(at + static_cast<size_t>(frames) * 2);
        int16_t* out = heard.data() + at;
        // The mixer stage reads the renderer's memory and writes the heard blocks: one pass, no copy.
        for (int b = 0; b < frames / FBlockFrames; ++b) {
            const size_t offset = static_cast<size_t>(b) * FBlockFrames * 2;
            int16_t* block = out + offset;
            FStage.Process(FRenderer->Samples() + offset, block, FBlockFrames);
            FSink->Write(block, FBlockFrames);
            FWav.Write(block, FBlockFrames);
            ++blocks;
        }
        if (h.Arg[1])
            FEnded = true;
    }
    if (!FRenderer || FEnded)
        return;
    if (!FExpect.empty() &&
        now - FWaitingSince > Deadline + (FRenderer->Ready() ? Deadline * 0 : StartUpAllowance)) {
        RenderFailedLocked("stopped responding");
        return;
    }
    RequestRenderLocked();
}

// Asks for what the output queue lacks, when no render request is owed already.
void Engine::RequestRenderLocked()
{
    using namespace RenderProtocol;
    if (!FRenderer || FEnded || std::find(FExpect.begin(), FExpect.end(), Rendered) != FExpect.end())
        return;
    int64_t missing = FQueueTarget - (FSink ? FSink->QueuedFrames() : 0);
    int cap = RequestBlocks;
    if (FBlockSeconds > 0) {
        const double budget = std::chrono::duration<double>(Deadline).count() / 4;
        cap = static_cast<int>(std::clamp(budget / FBlockSeconds, 1.0, double(MaxRequestBlocks)));
    }
    cap = std::max(1, std::min(cap, MaxRequestFrames / FBlockFrames));
    int want = static_cast<int>(std::clamp<int64_t>(missing / FBlockFrames, 0, cap));
    // A queue target shrunk by a large device buffer still gets its top-ups at half its length.
    const int batch =
        std::min({cap, BatchBlocks, std::max(1, static_cast<int>(FQueueTarget / FBlockFrames / 2))});
    if (want == 0 || (want < batch && !FLevelsMoved))
        return;
    FLevelsMoved = false;
    FRenderLevels = FLevelsSerial;
    if (FExpect.empty())
        FWaitingSince = std::chrono::steady_clock::now();
    if (!FRenderer->Send(Render, want * FBlockFrames, FBlockFrames, FTag)) {
        RenderFailedLocked("stopped taking requests");
        return;
    }
    FExpect.push_back(Rendered);
}

int Engine::StartSong(int song)
{
    unsigned serial;
    {
        std::lock_guard lock(FLock);
        if (FCurGame < 0)
            return 0;
        StartSongLocked(song);
        if (!FWavArmed)
            return 1;
        serial = FSerial;
    }
    OpenWavFile(serial);
    return 1;
}

void Engine::OpenWavFile(unsigned serial)
{
    unsigned session;
    {
        std::lock_guard lock(FLock);
        session = FSession;
    }
    std::vector<char> buffer(M1SND_PATH_BUFFER_SIZE, 0);
    Notify(session, M1_EVT_WAV_PATH, buffer.data(), 0);
    buffer.back() = 0;
    std::string path = buffer.data();
    std::lock_guard lock(FLock);
    if (serial != FSerial || !FWavArmed)
        return;
    std::string error;
    if (path.empty())
        std::fprintf(stderr, "m1: no WAV file name was given; this song is not logged\n");
    else if (!FWav.Open(path, FRate, &error))
        std::fprintf(stderr, "m1: the WAV file %s cannot be created: %s\n", path.c_str(), error.c_str());
}

int Engine::Idle()
{
    std::unique_lock idle(FIdleLock, std::try_to_lock);
    if (!idle.owns_lock())
        return 0; // another thread is serving; one idle call more or less changes nothing
    std::vector<int16_t>& heard = FHeard; // kept from call to call: no allocation while playing
    heard.clear();
    int blocks = 0, blockFrames = 0;
    bool reportEnd = false;
    unsigned session;
    std::shared_ptr<RendererProcess> waitOn;
    int waitMs = 0;
    {
        std::lock_guard lock(FLock);
        if (!FInitDone || FCurGame < 0 || FPaused || !FSink)
            return 0;
        session = FSession;
        blockFrames = FBlockFrames;
        if (!FEnded)
            PumpRendererLocked(heard, blocks);
        // The end is reported once the last rendered sound has been heard.
        if (FEnded && !FEndReported && FSink->QueuedFrames() == 0)
            FEndReported = reportEnd = true;
        // With the output about to run dry (a song just started), the answer is worth a short wait,
        // taken without the lock, so that no other call waits on this one.
        if (!FEnded && FRenderer && FSink->QueuedFrames() < FBlockFrames * 2 &&
            std::find(FExpect.begin(), FExpect.end(), RenderProtocol::Rendered) != FExpect.end()) {
            waitOn = FRenderer;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                FWaitingSince + Deadline - std::chrono::steady_clock::now());
            waitMs = static_cast<int>(std::clamp<int64_t>(left.count(), 0, ShortWaitMilliseconds));
        }
    }
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
         waitOn && blocks == 0;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitOn->WaitForAnswer(static_cast<int>(left.count())))
            break;
        std::lock_guard lock(FLock);
        if (FRenderer != waitOn || FEnded || FPaused || !FInitDone)
            break;
        PumpRendererLocked(heard, blocks);
    }
    for (int b = 0; b < blocks; ++b)
        Notify(session, M1_EVT_SAMPLES, heard.data() + size_t(b) * blockFrames * 2, blockFrames);
    if (reportEnd)
        Notify(session, M1_EVT_SONG_ENDED, nullptr, 0);
    return 0;
}

void Engine::SetOption(int option, int value)
{
    std::lock_guard lock(FLock);
    switch (option) {
    case M1_OPT_START_SONG:
        FStartSong = value;
        break;
    case M1_OPT_WAV_LOG:
        FWavArmed = value != 0;
        if (!FWavArmed)
            FWav.Close();
        break;
    case M1_OPT_NORMALIZE:
        FStage.SetNormalize(value != 0);
        break;
    case M1_OPT_SAMPLE_RATE:
        // Read at init only; a rate outside what SDL and libgme handle well falls back to 44100.
        if (!FInitDone)
            FRate = value >= 8000 && value <= 192000 ? value : 44100;
        break;
    case M1_OPT_KEEP_NORMALIZE:
        FStage.SetKeepGain(value != 0);
        break;
    case M1_OPT_FIXED_VOLUME:
        FStage.SetFixedVolume(std::clamp(value, 0, 100));
        break;
    case M1_OPT_FADE_VOLUME:
        FStage.SetFade(value);
        break;
    case M1_OPT_STEREO_MIX:
        FStage.SetStereoMix(value);
        break;
    default:
        break; // 0, 4, 5 and unknown options are accepted and change nothing
    }
}

int Engine::GetInfoInt(int code, int arg)
{
    std::lock_guard lock(FLock);
    const auto& games = FCatalogue.Games();
    auto game = [&](int index) -> const TGameEntry* {
        return index >= 0 && index < static_cast<int>(games.size()) ? &games[index] : nullptr;
    };
    auto rom = [&](int packed) -> const TRomFile* {
        auto [file, g] = Split(packed);
        const TGameEntry* e = game(g);
        return e && file < static_cast<int>(e->Roms.size()) ? &e->Roms[file] : nullptr;
    };
    switch (code) {
    case M1_INT_HAS_PARENT:
        return game(arg) && !game(arg)->Parent.empty() ? 1 : 0;
    case M1_INT_NUM_GAMES:
        return static_cast<int>(games.size());
    case M1_INT_CUR_GAME:
        return FCurGame;
    case M1_INT_MAX_SONG:
        return FCurGame >= 0 ? FLoaded.MaxSong : -1;
    case M1_INT_DEFAULT_SONG:
        return game(arg) ? game(arg)->DefaultSong : 0;
    case M1_INT_BOARD:
        return game(arg) ? game(arg)->Board : 0;
    case M1_INT_ROM_SIZE:
        return rom(arg) ? static_cast<int>(rom(arg)->Size) : 0;
    case M1_INT_ROM_CRC:
        return rom(arg) ? static_cast<int>(rom(arg)->Crc) : 0;
    case M1_INT_NUM_ROMS:
        return game(arg) ? static_cast<int>(game(arg)->Roms.size()) : 0;
    case M1_INT_NORMALIZE_GAIN:
        return FStage.NormalizeGain();
    case M1_INT_NUM_STREAMS:
        return game(arg) ? 1 : 0;
    case M1_INT_NUM_CHANNELS:
        return arg == 0 && FCurGame >= 0 ? static_cast<int>(FLoaded.VoiceNames.size()) : 0;
    case M1_INT_IDLE_RESTING:
        // The same test the idle service starts with, plus a song whose end has been reported:
        // only a command (a song start, a load, a resume) gives the service work again.
        return !FInitDone || FCurGame < 0 || FPaused || !FSink || FEndReported ? 1 : 0;
    case M1_INT_DEFAULT_LEVEL: {
        int stream = (arg >> 16) & 0xFFFF, channel = arg & 0xFFFF;
        return stream == 0 && FCurGame >= 0 && channel < static_cast<int>(FLoaded.VoiceNames.size())
                   ? DefaultLevel
                   : 0;
    }
    default:
        return 0;
    }
}

const char* Engine::GetInfoStr(int code, int arg)
{
    // The text stays valid until the same thread asks again.
    thread_local std::string result;
    std::lock_guard lock(FLock);
    const auto& games = FCatalogue.Games();
    const auto& boards = FCatalogue.Boards();
    const TGameEntry* g = arg >= 0 && arg < static_cast<int>(games.size()) ? &games[arg] : nullptr;
    const TBoardEntry* b = arg >= 0 && arg < static_cast<int>(boards.size()) ? &boards[arg] : nullptr;
    result.clear();
    switch (code) {
    case M1_STR_ROM_NAME:
        result = g ? g->Name : "";
        break;
    case M1_STR_TITLE:
        result = g ? g->Title : "";
        break;
    case M1_STR_PARENT:
        result = g ? g->Parent : "";
        break;
    case M1_STR_VERSION:
        result = VersionText();
        break;
    case M1_STR_MAKER:
        result = g ? g->Manufacturer : "";
        break;
    case M1_STR_YEAR:
        result = g ? g->Year : "";
        break;
    case M1_STR_SYSTEM:
        result = b ? b->System : "";
        break;
    case M1_STR_HARDWARE:
        result = b ? b->Hardware : "";
        break;
    case M1_STR_ROM_FILE_NAME: {
        auto [file, game] = Split(arg);
        if (game < static_cast<int>(games.size()) && file < static_cast<int>(games[game].Roms.size()))
            result = games[game].Roms[file].Name;
        break;
    }
    case M1_STR_WARNINGS:
        for (const std::string& w : FWarnings)
            result += w + "\n";
        break;
    case M1_STR_CHANNEL_NAME: {
        int stream = (arg >> 16) & 0xFFFF, channel = arg & 0xFFFF;
        if (stream == 0 && FCurGame >= 0 && channel < static_cast<int>(FLoaded.VoiceNames.size()))
            result = FLoaded.VoiceNames[channel];
        break;
    }
    default:
        break;
    }
    return result.c_str();
}

void Engine::SetInfoStr(int code, const char* text)
{
    // The answers to events 10 and 11 are read from the event's buffer when the callback returns;
    // codes 15 and 16 only confirm them, so there is nothing to keep here.
    (void)code;
    (void)text;
}

void Engine::SetInfoInt(int code, int stream, int channel, int level)
{
    if (code != M1_SET_CHANNEL_LEVEL || stream != 0)
        return;
    std::lock_guard lock(FLock);
    if (channel < 0 || channel >= static_cast<int>(FLevels.size()))
        return;
    FLevels[channel] = std::clamp(level, 0, 255);
    SendLevelsLocked(); // never waits: the renderer keeps the old mix until the new one is ready
}
