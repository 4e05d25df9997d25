// WavWriter: a 16-bit stereo PCM WAV file written as the output is heard.
#pragma once

#include <cstdint>
#include <string>

class WavWriter
{
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    // Creates or replaces the regular file at path; anything else (a pipe, a device) is refused
    // without waiting on it. On failure returns false with the reason in error.
    bool Open(const std::string& path, int rate, std::string* error);
    bool IsOpen() const { return FFd >= 0; }
    // Appends frames; a failed write is reported once on stderr and closes the file.
    void Write(const int16_t* samples, int frames);
    // Writes the RIFF and data sizes and closes the file.
    void Close();

private:
    bool WriteAll(const uint8_t* data, uint32_t size);

    int FFd = -1;
    std::string FPath;
    uint32_t FDataBytes = 0; // on disk after the header
    bool FFailed = false;    // a write failed: the data ends at the last whole frame on disk
};
