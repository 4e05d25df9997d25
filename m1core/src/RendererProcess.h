// RendererProcess: one m1render child process seen from the engine: its socket, its sample memory
// and its end.
#pragma once

#include "RenderProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class RendererProcess
{
public:
    // Starts m1render from the library's folder for this output rate; null with the reason in error.
    static std::unique_ptr<RendererProcess> Spawn(int rate, std::string* error);
    RendererProcess(const RendererProcess&) = delete;
    RendererProcess& operator=(const RendererProcess&) = delete;
    // Kills the process and waits for it: it holds nothing worth a polite end.
    ~RendererProcess();

    // Sends one request without ever waiting; fd (a MusicMemory) travels with it when not -1.
    // False when the renderer can take no more: it is dead or stuck.
    bool Send(uint32_t type, int a0, int a1, int tag, const std::string& payload = {}, int fd = -1);

    enum class TReceive
    {
        Answer,
        Nothing, // no answer within the time given
        Dead     // the process has ended or closed its socket
    };
    // Receives one answer, waiting at most milliseconds (0: only what is there).
    TReceive Receive(int milliseconds, RenderProtocol::TRenderHeader& header, std::string& payload);
    // Waits at most milliseconds for an answer to arrive, without taking it; true when one is there.
    bool WaitForAnswer(int milliseconds);
    // The frames of the last Rendered answer.
    const int16_t* Samples() const { return FSamples; }
    pid_t Pid() const { return FPid; }
    // False once the process has ended (it is then reaped).
    bool Alive();
    // True once the renderer has said it is confined and waiting (never waits for it).
    bool Ready();

private:
    RendererProcess() = default;

    TReceive Take(int milliseconds, RenderProtocol::TRenderHeader& header, std::string& payload);

    pid_t FPid = -1;
    bool FReady = false;
    bool FInline = false; // samples come in the answers, not through shared memory
    std::vector<int16_t> FInlineSamples;
    std::vector<char> FPacket; // room for the largest answer
    int FSocket = -1;
    int16_t* FSamples = nullptr;
};
