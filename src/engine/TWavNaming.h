// TWavNaming: names the WAV file the engine is about to write (event 11).
#pragma once

class TWavNaming
{
public:
    virtual ~TWavNaming() = default;
    // Writes the full path, zero-terminated and at most M1SND_PATH_BUFFER_SIZE bytes, into buffer.
    // Runs on the thread that delivers event 11.
    virtual void WriteWavPath(char* buffer) = 0;
};
