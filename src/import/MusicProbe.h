// MusicProbe: tells a music file by its content and reads its metadata with bounded parsers.
#pragma once

#include "MusicInfo.h"
#include "TextEncoding.h"

#include <QByteArray>

// The largest music file the engine plays; the importer skips larger ones.
inline constexpr qsizetype MaxMusicFileBytes = qsizetype(64) << 20;

// The format the first bytes announce; Vgz for any gzip stream (ProbeMusic looks inside).
TMusicFormat IdentifyMusic(const QByteArray& bytes);

// Identifies the file and reads its metadata. Each 8-bit text field is decoded by its own bytes
// (LegacyMetaText). Never trusts a length or offset of the file.
TMusicProbe ProbeMusic(const QByteArray& bytes);
