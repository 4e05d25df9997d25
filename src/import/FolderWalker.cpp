// FolderWalker: a bounded walk over a folder tree with POSIX stat, so that the type of every
// entry is known before anything is opened.
#include "FolderWalker.h"

#include <QDir>
#include <QFile>

#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

struct TWalker
{
    const TWalkLimits& Limits;
    const std::atomic<bool>* Cancel;
    TFolderWalk& Walk;
    std::set<std::pair<dev_t, ino_t>> Seen; // folders entered, so that a link loop ends at once
    int Files = 0;
    bool Full = false;

    bool Cancelled() const { return Cancel && Cancel->load(); }

    void Enter(const QString& path, const struct stat& st, int depth)
    {
        if (!Seen.insert({st.st_dev, st.st_ino}).second)
            return; // reached again through a link
        QDir dir(path);
        if (!dir.isReadable()) {
            Walk.Skipped.push_back({path, QStringLiteral("the folder cannot be read")});
            return;
        }
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        TWalkedFolder folder{path, {}};
        QStringList subfolders;
        for (const QString& name : names) {
            if (Cancelled())
                return;
            if (name.startsWith(QLatin1Char('.')))
                continue;
            const QString child = path + QLatin1Char('/') + name;
            const QByteArray native = QFile::encodeName(child);
            struct stat cst;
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
            if (!S_ISREG(cst.st_mode)) {
                Walk.Skipped.push_back(
                    {child, QStringLiteral("not a regular file (a FIFO, device or socket)")});
                continue;
            }
            if (cst.st_size > Limits.MaxFileBytes) {
                Walk.Skipped.push_back(
                    {child, QStringLiteral("larger than %1 MB").arg(Limits.MaxFileBytes >> 20)});
                continue;
            }
            if (Files >= Limits.MaxFiles) {
                if (!Full)
                    Walk.Skipped.push_back(
                        {child,
                         QStringLiteral("the walk stops after %1 files; this one and the rest were left")
                             .arg(Limits.MaxFiles)});
                Full = true;
                return;
            }
            ++Files;
            folder.Files << child;
        }
        Walk.Folders.push_back(std::move(folder));
        for (const QString& sub : subfolders) {
            if (Full || Cancelled())
                return;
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
