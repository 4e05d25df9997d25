// TWavNaming: names the WAV file the engine is about to write (event 11).
#pragma once

#include <QString>

class TWavNaming
{
public:
    virtual ~TWavNaming() = default;
    // Writes the full path, zero-terminated and at most EnginePathBufferSize bytes, into buffer.
    // Returns a note for the user about the name (empty when there is nothing to say), shown where
    // the player shows its warnings. Runs on the thread that delivers event 11.
    virtual QString WriteWavPath(char* buffer) = 0;
};
