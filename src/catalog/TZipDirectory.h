// TZipDirectory: the directory of one ZIP archive (stored names, CRC-32 values, sizes) read with
// libzip. Nothing is ever extracted.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct zip;

struct TZipEntryInfo
{
    QString FileName; // the name stored in the archive
    std::uint32_t CRC = 0;
    std::uint64_t UncompressedSize = 0;
};

class TZipDirectory
{
public:
    // What a lookup gives instead of an entry index.
    static constexpr int NotFound = -1;
    // The lookup reached a directory entry that could not be read: the work in this archive stops.
    static constexpr int ReadFailed = -2;

    TZipDirectory() = default;
    ~TZipDirectory();
    TZipDirectory(const TZipDirectory&) = delete;
    TZipDirectory& operator=(const TZipDirectory&) = delete;

    // Opens an archive and reads its directory. False when it cannot be opened at all (missing,
    // no access, not a ZIP, damaged directory); ErrorText() then says why.
    bool Open(const QString& path);
    bool OpenBytes(const QByteArray& bytes);
    void Close();

    bool IsOpen() const { return FArchive != nullptr; }
    QString ErrorText() const { return FError; }
    // Entries that could be read, in archive order; an unreadable entry ends the list.
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool HasReadError() const { return FReadError; }

    // FindZipEntryByCrc / FindZipEntryByName: the index of the first entry in archive order that
    // matches, NotFound, or ReadFailed when an unreadable entry comes before any match.
    int FindZipEntryByCrc(std::uint32_t crc) const;
    // The stored name with every "/" turned into "\" matches wholly or after its last "\"; letters
    // A-Z are compared without regard to case.
    int FindZipEntryByName(const QString& name) const;
    // The entry at index (0 <= index < Count()).
    TZipEntryInfo GetZipEntryInfo(int index) const;

private:
    struct TEntry
    {
        const char* Name; // owned by libzip while the archive is open
        std::uint32_t Crc;
        std::uint64_t Size;
    };

    bool Finish(zip* archive, int errorCode);

    zip* FArchive = nullptr;
    QByteArray FBytes; // backs an archive opened from memory
    std::vector<TEntry> FEntries;
    bool FReadError = false;
    QString FError;
};
