// LoadTrackListFile: reads the track list file of a game from the list folder.
#include "TrackListLoader.h"

#include "SafeFile.h"

TTrackListResult LoadTrackListFile(const QString& listFolder, const QString& shortName,
                                   TTrackListTarget target, TCodePage codePage)
{
    const QString path = listFolder + shortName + QStringLiteral(".lst");
    const TFileRead read = ReadRegularFile(path, TrackListFileLimit);
    if (read.IsOk())
        return TTrackListFile(codePage).LoadTrackList(read.Bytes, target);

    // Whatever the file, the previous game's list is gone; only a missing file passes in silence.
    TTrackListFile::Reset(target);
    TTrackListResult result;
    if (read.Status != TFileRead::TStatus::Missing)
        result.Messages.append(FileReadErrorText(path, read));
    return result;
}
