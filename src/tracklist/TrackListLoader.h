// LoadTrackListFile: reads the track list file of a game from the list folder.
#pragma once

#include "TTrackListFile.h"

#include <QString>

// Track lists are text of a few hundred kilobytes at most; anything near this is not one.
inline constexpr qint64 TrackListFileLimit = 16 * 1024 * 1024;

// Reads listFolder + shortName + ".lst" (listFolder ends with "/"). A missing file gives an empty
// list and no message; a file that cannot be read (not a regular file, larger than
// TrackListFileLimit, no permission) gives an empty list and one message saying why.
TTrackListResult LoadTrackListFile(const QString& listFolder, const QString& shortName,
                                   TTrackListTarget target, TCodePage codePage);
