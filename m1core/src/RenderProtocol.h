// RenderProtocol: the messages between the engine and its renderer process (m1render).
#pragma once

#include <cstdint>

// The renderer is started with the control socket (SOCK_SEQPACKET) on fd 3 and the shared sample
// memory (a memfd of SampleMemoryBytes) on fd 4; argv[1] is the output rate. Where no such memory
// can be made (a file size limit forbids sizing a memfd), argv[2] is "inline" and the samples come
// as the payload of the Rendered answers instead. Every message is one
// packet: a TRenderHeader followed by Size bytes of payload. Music data travels as a sealed memfd
// attached to an Open request.
namespace RenderProtocol {

constexpr int ControlFd = 3;
constexpr int SampleFd = 4;
// The most frames one render request may ask for (at 192 kHz, 20 blocks of 817 frames; at 44.1 kHz
// more than the output queue holds).
constexpr int MaxRequestFrames = 16384;
constexpr int SampleMemoryBytes = MaxRequestFrames * 2 * 2;
// Largest payload of one packet: voice names, levels, warnings and error texts all fit.
constexpr int MaxPayload = 8192;
// Largest packet of all: a Rendered answer that carries its samples.
constexpr int MaxPacket = 64 + SampleMemoryBytes;
// The renderer refuses music data larger than this, and its address space is bounded (see the README).
constexpr uint64_t MaxMusicBytes = 64u << 20;

enum TType : uint32_t
{
    // engine -> renderer
    Open = 1,       // fd attached; Arg[0] = data size. Answer: Opened or Failed
    Start = 2,      // Arg[0] = track; payload: one level byte per voice. Answer: Started or Failed
    Levels = 3,     // payload: one level byte per voice. No answer
    Render = 4,     // Arg[0] = frames, Arg[1] = block size in frames. Answer: Rendered
                    // renderer -> engine
    Opened = 101,   // Arg[0] = tracks, Arg[1] = voices; payload: voice names, each ended by '\n'
    Started = 102,  // no arguments
    Rendered = 103, // Arg[0] = frames written to the sample memory, Arg[1] = 1 when the song ended,
                    // Arg[3] = microseconds the rendering took
    Failed = 104,   // payload: the reason, in English
    Warning = 105,  // payload: a warning of the emulator, sent before the answer it came with
    Ready = 106     // sent once, unasked, when the renderer has confined itself and waits for requests
};

struct TRenderHeader
{
    uint32_t Type = 0;
    int32_t Arg[4] = {0, 0, 0, 0}; // Arg[2] is the song's tag in every message
    uint32_t Size = 0;
};

} // namespace RenderProtocol
