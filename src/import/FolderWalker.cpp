// FolderWalker: a bounded walk over a folder tree with POSIX stat, so that the type of every
// entry is known before anything is opened.
#include "FolderWalker.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

// Walks depth-first, with Enter calling itself for each subfolder, and adds what it finds to the
// caller's TFolderWalk. Files, Full and Seen are shared by all levels, so the file limit and the
// loop check hold for the tree as a whole.
struct TWalker
{
    const TWalkLimits& Limits;
    const std::atomic<bool>* Cancel;
    TFolderWalk& Walk;
    std::set<std::pair<dev_t, ino_t>> Seen; // folders entered, so that a link loop ends at once
    int Files = 0;
    bool Full = false;

    bool Cancelled() const { return Cancel && Cancel->load(); }

    // `st` must come from stat, not lstat: the device and inode in it then name the folder a link
    // leads to, which is what Seen compares. An inode number alone is unique only within one file
    // system.
    void Enter(const QString& path, const struct stat& st, int depth)
    {
        if (!Seen.insert({st.st_dev, st.st_ino}).second)
            return; // reached again through a link
        // The names as the file system holds them: a name that is not UTF-8 cannot be opened
        // through a QString path, and is reported rather than lost.
        DIR* dir = ::opendir(QFile::encodeName(path).constData());
        if (!dir) {
            Walk.Skipped.push_back({path, QStringLiteral("the folder cannot be read")});
            return;
        }
        // The names are read in full and the handle closed before any subfolder is entered, so the
        // walk holds one folder open at a time however deep it goes.
        QStringList names;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray raw(entry->d_name);
            if (raw.startsWith('.')) // hidden, and "." and ".."
                continue;
            // Stateless makes a sequence cut off at the end of the name count as an error instead
            // of being held back for a next call.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString name = utf8(raw);
            if (utf8.hasError()) {
                Walk.Skipped.push_back(
                    {path + QLatin1Char('/') + name,
                     QStringLiteral("its name is not valid UTF-8, so it cannot be opened")});
                continue;
            }
            names << name;
        }
        ::closedir(dir);
        // readdir gives names in no set order; sorting makes the result, and which files fall
        // within MaxFiles, repeatable.
        std::sort(names.begin(), names.end());
        TWalkedFolder folder{path, {}};
        QStringList subfolders;
        for (const QString& name : names) {
            if (Cancelled())
                return;
            const QString child = path + QLatin1Char('/') + name;
            const QByteArray native = QFile::encodeName(child);
            struct stat cst;
            // stat follows links, so a linked file or folder is treated as its target. When it
            // fails, lstat tells a dangling link from an entry that cannot be read.
            if (::stat(native.constData(), &cst) != 0) {
                struct stat lst;
                const bool link = ::lstat(native.constData(), &lst) == 0 && S_ISLNK(lst.st_mode);
                Walk.Skipped.push_back({child, link ? QStringLiteral("a link to nothing")
                                                    : QStringLiteral("it cannot be read")});
                continue;
            }
            if (S_ISDIR(cst.st_mode)) {
                subfolders << child;
                continue;
            }
            // Decided from the mode alone, since opening a FIFO could block until something writes
            // to it.
            if (!S_ISREG(cst.st_mode)) {
                Walk.Skipped.push_back(
                    {child, QStringLiteral("not a regular file (a FIFO, device or socket)")});
                continue;
            }
            // A file of exactly the limit is kept. The shift turns bytes into the megabytes of the
            // message: 64 << 20 gives 64.
            if (cst.st_size > Limits.MaxFileBytes) {
                Walk.Skipped.push_back(
                    {child, QStringLiteral("larger than %1 MB").arg(Limits.MaxFileBytes >> 20)});
                continue;
            }
            if (Files >= Limits.MaxFiles) {
                // The files found so far, this folder's among them, are imported.
                Walk.Skipped.push_back(
                    {child, QStringLiteral("the walk stops after %1 files; this one and the rest were left")
                                .arg(Limits.MaxFiles)});
                Full = true;
                break;
            }
            ++Files;
            folder.Files << child;
        }
        // Pushed before the subfolders are entered, so a parent precedes its children. A folder
        // without files is listed too, unless the limit was reached in it.
        if (!folder.Files.isEmpty() || !Full)
            Walk.Folders.push_back(std::move(folder));
        for (const QString& sub : subfolders) {
            if (Full || Cancelled())
                return;
            // The root has depth 0, so with MaxDepth 12 a folder twelve levels down is entered and
            // one at thirteen is reported.
            if (depth + 1 > Limits.MaxDepth) {
                Walk.Skipped.push_back(
                    {sub, QStringLiteral("nested deeper than %1 folders").arg(Limits.MaxDepth)});
                continue;
            }
            struct stat sst;
            if (::stat(QFile::encodeName(sub).constData(), &sst) == 0)
                Enter(sub, sst, depth + 1);
        }
    }
};

} // namespace

// On failure only Error is set and Folders stays empty. The root may itself be a link to a folder,
// as stat follows it.
TFolderWalk WalkFolder(const QString& root, const TWalkLimits& limits, const std::atomic<bool>* cancel)
{
    TFolderWalk walk;
    const QString path = QDir(root).absolutePath();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        walk.Error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(path));
        return walk;
    }
    TWalker walker{limits, cancel, walk, {}, 0, false};
    walker.Enter(path, st, 0);
    return walk;
}
