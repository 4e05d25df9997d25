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

// The archive's bytes, every member compressed; false with the reason when libzip refuses.
bool MakeZipArchive(const std::vector<TZipMember>& members, QByteArray& archive, QString* error);
