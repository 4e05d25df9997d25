// ImportFixtures: small music files and playlists of our own, made byte by byte for the import
// tests, the fuzz seeds and the benchmark.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

struct TVgmSpec
{
    QString Track{};
    QString Game{};
    QString System{};
    QString Author{};
    QString Date{};
    int Seconds = 2;     // of waits at 60 Hz frames
    int LoopSeconds = 0; // the last LoopSeconds loop; 0: no loop
    bool Psg = true;     // SN76489 clock
    bool Fm = false;     // YM2612 clock
    bool Gd3 = true;
    int Tone = 0; // varies the music so that files differ
};

// A VGM 1.50 that plays square tones on the SN76489 (or only sets clocks), with a GD3 tag.
QByteArray MakeVgm(const TVgmSpec& spec);
// The same gzip-compressed.
QByteArray Gzip(const QByteArray& bytes);

// An NSF with its three header texts and an expansion flags byte.
QByteArray MakeNsf(const QByteArray& title, const QByteArray& artist, const QByteArray& copyright, int songs,
                   int firstSong, uint8_t expansion = 0);

struct TNsfeSpec
{
    QByteArray Game, Artist, Copyright;
    std::vector<QByteArray> Titles;
    std::vector<int32_t> Times; // ms, -1 unknown
    std::vector<int32_t> Fades;
    std::vector<uint8_t> Order; // plst
    int Songs = 3;
    int First = 0;
};
QByteArray MakeNsfe(const TNsfeSpec& spec);

// A GBS whose addresses and stack the engine accepts.
QByteArray MakeGbs(const QByteArray& title, const QByteArray& author, const QByteArray& copyright, int songs,
                   int firstSong);

// A file and its bytes, written by the tests into a folder of their own.
bool WriteBytes(const QString& path, const QByteArray& bytes);
uint32_t Crc32(const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
