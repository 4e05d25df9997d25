// MusicParsers: the bounded metadata parser of each format, behind ProbeMusic.
#pragma once

#include "MusicInfo.h"
#include "TextEncoding.h"

#include <QByteArray>

// Each takes the whole file and fills probe.Info (Format set by the caller) or probe.Error.
void ProbeVgm(const QByteArray& bytes, TMusicProbe& probe);
void ProbeNsf(const QByteArray& bytes, TMusicProbe& probe);
void ProbeNsfe(const QByteArray& bytes, TMusicProbe& probe);
void ProbeGbs(const QByteArray& bytes, TMusicProbe& probe);
void ProbeHes(const QByteArray& bytes, TMusicProbe& probe);
void ProbeKss(const QByteArray& bytes, TMusicProbe& probe);
void ProbeAy(const QByteArray& bytes, TMusicProbe& probe);
void ProbeSap(const QByteArray& bytes, TMusicProbe& probe);
void ProbeSpc(const QByteArray& bytes, TMusicProbe& probe);
void ProbeGym(const QByteArray& bytes, TMusicProbe& probe);

// Why the engine would refuse to play this uncompressed music data (its own checks, run here the
// same way); empty when it plays it.
QString EngineRefusal(const QByteArray& bytes);

// Inflates gzip data into out, at most maxBytes; false when it is damaged or larger.
bool InflateGzip(const QByteArray& in, qsizetype maxBytes, QByteArray& out);

// Milliseconds of a count of samples at 44100 Hz (VGM) or of frames at a rate, saturated.
int SamplesToMs(uint64_t samples, uint32_t rate);
