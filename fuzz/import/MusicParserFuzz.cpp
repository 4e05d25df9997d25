// Fuzz target: any bytes handed straight to one of the importer's metadata parsers (chosen when
// the target is built), skipping the identification so that every parser sees every input. The
// texts it gives must be clean and bounded, the tracks counted as the format allows.
#include "ImportText.h"
#include "MusicParsers.h"
#include "MusicProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifndef OSTREL_FUZZ_PARSER
#error "OSTREL_FUZZ_PARSER names the parser"
#endif

namespace {

void CheckText(const QString& text)
{
    if (text.size() > MaxMetaTextChars || text != text.trimmed())
        std::abort();
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            std::abort();
}

void RunProbe(const QByteArray& bytes, TMusicProbe& probe)
{
    OSTREL_FUZZ_PARSER;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMusicProbe probe;
    RunProbe(bytes, probe);
    const TMusicInfo& info = probe.Info;
    for (const QString& text : {info.Game, info.System, info.Author, info.Year, info.Maker})
        CheckText(text);
    if (info.Tracks.size() > 256)
        std::abort();
    for (const TSongInfo& song : info.Tracks)
        CheckText(song.Title);
    for (const int track : info.Playlist)
        if (track < 0 || track >= static_cast<int>(info.Tracks.size()))
            std::abort();
    return 0;
}
