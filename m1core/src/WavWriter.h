// WavWriter: a 16-bit stereo PCM WAV file written as the output is heard.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter
{
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    // Creates the file; on failure returns false with the reason in error.
    bool Open(const std::string& path, int rate, std::string* error);
    bool IsOpen() const { return FFile != nullptr; }
    void Write(const int16_t* samples, int frames);
    // Writes the RIFF and data sizes and closes the file.
    void Close();

private:
    FILE* FFile = nullptr;
    std::string FPath;
    uint32_t FDataBytes = 0;
    bool FFailed = false;
};
