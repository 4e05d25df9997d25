// ImportSetup: the music importer as this program uses it: its paths from the settings, and the
// command line import.
#pragma once

#include "MusicImporter.h"
#include "Settings.h"

#include <QString>

#include <cstdio>

// The user catalogue beside the engine's m1games.txt in appDir, the sets into the first ROM
// folder (relative folders count from appDir), the track lists into appDir + listDir.
TImportPaths ImportPathsFor(const QString& appDir, const TSettings& settings, const QString& listDir);

// "ostrel --import FOLDER": reads the settings file of appDir, imports, prints one line per game
// and a summary on out, and what went wrong on err. Returns 0 when at least one game was imported,
// 1 when nothing was (nothing new, nothing playable, or an error).
int RunImportCommand(const QString& appDir, const QString& folder, bool systemIsJapan, std::FILE* out,
                     std::FILE* err);
