// TFolderFiles: the regular files of one folder, listed once.
#include "TFolderFiles.h"

#include "Catalog.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

TFolderFiles::TFolderFiles(const QString& folder) : FFolder(folder)
{
    // An empty folder is the current one, as a relative path joined to it would be.
    if (!FFolder.isEmpty() && !FFolder.endsWith(QLatin1Char('/')))
        FFolder.append(QLatin1Char('/'));
    DIR* dir = ::opendir(FFolder.isEmpty() ? "." : QFile::encodeName(FFolder).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            FNames.insert(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    FListed = true;
}

bool TFolderFiles::Contains(const QString& name) const
{
    if (!FListed)
        return IsExistingFile(FFolder + name);
    // A name with a folder part is not a file of this folder; ask the file system for it.
    if (name.contains(QLatin1Char('/')))
        return IsExistingFile(FFolder + name);
    return FNames.contains(QFile::encodeName(name));
}
