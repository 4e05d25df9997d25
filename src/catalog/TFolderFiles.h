// TFolderFiles: the names of the regular files in one folder, listed once, so that the quick scan
// and the track list flags answer tens of thousands of "does this file exist" questions without
// a system call each.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class TFolderFiles
{
public:
    // Lists folder (a trailing "/" is allowed). A folder that cannot be listed but may still be
    // searchable falls back to asking the file system per name.
    explicit TFolderFiles(const QString& folder);

    // Whether folder + "/" + name is an existing regular file (links followed).
    bool Contains(const QString& name) const;

private:
    QString FFolder; // with a trailing "/"
    QSet<QByteArray> FNames;
    bool FListed = false;
};
