// ZipWriter: a ROM set ZIP made in memory, so that it reaches the disk through the atomic save.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct TZipMember
{
    QString Name;
    QByteArray Bytes;
};

// How hard the members are deflated (1..9). Music files deflate to a third at any level; level 9
// takes five times as long as level 1 for a few per cent.
inline constexpr int DefaultZipLevel = 1;

// The archive's bytes, every member deflated at level (gzip data is stored as it is); false with
// the reason when libzip refuses.
bool MakeZipArchive(const std::vector<TZipMember>& members, QByteArray& archive, QString* error,
                    int level = DefaultZipLevel);
