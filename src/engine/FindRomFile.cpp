// FindRomFile: the ROM folders searched in order, relative ones from the program's folder.
#include "FindRomFile.h"

#include "TEngine.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

int FindRomFile(char* buffer, const QStringList& romPaths, const QString& appDir)
{
    if (!buffer)
        return 0;
    const std::size_t length = strnlen(buffer, EnginePathBufferSize);
    if (length == EnginePathBufferSize)
        return 0; // no terminating zero inside the buffer: not a name we can read
    const QString name = DecodeText(QByteArray(buffer, static_cast<qsizetype>(length)));

    // Resolved against appDir rather than by changing the working directory, which belongs to
    // the whole process and may be read by another thread meanwhile.
    const QDir base(appDir);
    for (const QString& folder : romPaths) {
        const QFileInfo candidate(base.filePath(folder + QLatin1Char('/') + name));
        if (!candidate.isFile())
            continue;
        const QByteArray path = QDir::cleanPath(candidate.absoluteFilePath()).toUtf8();
        // A path the buffer cannot hold would reach the engine cut short; try the next folder.
        if (path.size() >= static_cast<qsizetype>(EnginePathBufferSize))
            continue;
        std::memcpy(buffer, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        return 1;
    }
    return 0;
}
