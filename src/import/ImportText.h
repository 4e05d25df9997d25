// ImportText: reading hostile bytes for the importer: bounded little/big-endian readers and the
// clean-up every text taken from a music file or playlist goes through.
#pragma once

#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

// Longest text we keep from any metadata field; real titles are far shorter.
inline constexpr int MaxMetaTextChars = 120;

// The bytes of a file, read with bounds checks: a read outside gives 0 and marks the reader.
class TByteReader
{
public:
    explicit TByteReader(const QByteArray& bytes) : FData(bytes) {}

    qsizetype Size() const { return FData.size(); }
    bool Has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= FData.size() && count <= FData.size() - at;
    }
    uint8_t U8(qsizetype at) const { return Has(at, 1) ? static_cast<uint8_t>(FData[at]) : 0; }
    uint32_t Le16(qsizetype at) const { return Has(at, 2) ? U8(at) | uint32_t(U8(at + 1)) << 8 : 0; }
    uint32_t Be16(qsizetype at) const { return Has(at, 2) ? uint32_t(U8(at)) << 8 | U8(at + 1) : 0; }
    uint32_t Le32(qsizetype at) const { return Has(at, 4) ? Le16(at) | Le16(at + 2) << 16 : 0; }
    bool Matches(qsizetype at, const char* text, qsizetype count) const
    {
        return Has(at, count) && std::equal(text, text + count, FData.constData() + at);
    }
    // The bytes from at up to the first NUL, at most maxBytes, never past the end.
    QByteArray Zstring(qsizetype at, qsizetype maxBytes) const;
    const QByteArray& Bytes() const { return FData; }

private:
    const QByteArray& FData;
};

// Drops control characters (C0, DEL, C1), lone surrogates and byte-order marks, turns every run of
// blanks into one space, trims, and cuts the result to maxChars without splitting a pair.
QString CleanMetaText(const QString& text, int maxChars = MaxMetaTextChars);

// 8-bit text of a header field, up to its first NUL, decoded by its own bytes (UTF-8, Shift-JIS
// or 1252: rips come from machines of every code page, whatever ours is) and cleaned.
QString LegacyMetaText(const QByteArray& bytes);

// True for the texts rip tools leave in a field nobody filled in ("Game Name", "Unknown", "<?>"):
// they name nothing, so they must neither title a game nor group files of different folders.
bool IsPlaceholderText(const QString& text);

// A four-digit year (1970..2099) found in text, or an empty text.
QString FindYear(const QString& text);
