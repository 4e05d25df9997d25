// EngineProbe: drives libm1.so through its C functions only, records its events and makes fixtures.
#pragma once

#include "m1snd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TEvent
{
    int Type;
    std::string Text; // event 4: the error text; event 10: the name asked for
    std::thread::id Thread;
};

class EngineProbe
{
public:
    // Starts the engine with this catalogue (the built one when empty) and the silent sink.
    explicit EngineProbe(const std::string& catalogue = {}, int rate = 44100);
    ~EngineProbe();

    // Where each ZIP asked for by event 10 is found; names not listed are reported as not found.
    std::map<std::string, std::string> Files;
    // Path handed back for event 11 (empty: none).
    std::string WavPath;
    // Called inside the callback for events 9 and 8, on the engine's thread.
    std::function<void(int)> OnIdleEvent;
    // Called first inside the callback for every event, on the thread that delivers it.
    std::function<void(int)> OnEvent;

    std::vector<TEvent> Events();
    std::vector<int> EventTypes();
    void ClearEvents();
    // The heard output so far, interleaved stereo, and the size of each event 9 block.
    std::vector<int16_t> Samples();
    std::vector<int> BlockSizes();
    int SongEnds() const { return FEnds.load(); }

    // Calls command 6 every few milliseconds until at least frames more have been heard or the
    // time runs out.
    void RunFor(int64_t frames, int maxMilliseconds = 5000);
    // Calls command 6 until a song end has been reported or the time runs out.
    bool WaitForEnd(int maxMilliseconds = 5000);

private:
    static int Callback(void* user, unsigned char event, void* data, int value);

    std::mutex FLock;
    std::vector<TEvent> FEvents;
    std::vector<int16_t> FSamples;
    std::vector<int> FBlocks;
    std::atomic<int> FEnds{0};
};

// Fixture helpers.
uint32_t Crc32(const std::vector<uint8_t>& data);
std::string RunDir();
std::string TempDir();
void WriteFile(const std::string& path, const std::vector<uint8_t>& data);
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
std::vector<uint8_t> ReadFile(const std::string& path);
// One entry of a hand-made ZIP: its headers declare Size and Crc whatever Data holds.
struct TRawZipEntry
{
    std::string Name;
    std::vector<uint8_t> Data;
    uint32_t Size;
    uint32_t Crc;
};
// Writes a ZIP whose entries are deflated in stored blocks, so that a stream may hold more or less
// than its headers say.
void WriteRawZip(const std::string& path, const std::vector<TRawZipEntry>& entries);
// The contents of one entry of a ZIP, read with libzip (empty when it is not there).
std::vector<uint8_t> ReadZipEntry(const std::string& path, const std::string& name);

// A WAV file as parsed back; Valid only when both RIFF sizes match the file.
struct TWav
{
    bool Valid = false;
    int Channels = 0, Rate = 0, Bits = 0;
    std::vector<int16_t> Samples;
};
TWav ParseWav(const std::vector<uint8_t>& file);
int LineCount(const std::string& text);
// A small SN76489 VGM: a square wave on the first voice for the given frames (60 Hz), then the
// end of the data; with left set the voice sounds on the left side only (Game Gear stereo).
std::vector<uint8_t> ToneVgm(int frames, bool left = false, int attenuation = 2);
// Process ids of this process's m1render children.
std::vector<int> RendererPids();
