// FindRomFile: finds a file the engine asks for in the ROM folders.
#pragma once

#include <QString>
#include <QStringList>

// buffer holds the file name (zero-terminated, at most EnginePathBufferSize bytes). Looks for
// folder + "/" + name in each folder in order, relative folders taken from appDir. On success
// writes the full path into buffer and returns 1; otherwise returns 0 and leaves buffer alone.
// May run on any thread: it reads only its arguments and the file system.
int FindRomFile(char* buffer, const QStringList& romPaths, const QString& appDir);
