// TKeptFile: the periodic comparison and the deferred write of one file.
#include "TKeptFile.h"

#include <utility>

TKeptFile::TKeptFile(TDeferredSave::TDelays delays, TTake take, TWrite write)
    : FDeferred(delays), FTake(std::move(take)), FWrite(std::move(write))
{
}

void TKeptFile::TakeBaseline()
{
    FWritten = FTake();
    FLastSeen = FWritten.Bytes;
    FDeferred.Clear();
    FHasBaseline = true;
}

bool TKeptFile::Check(qint64 now)
{
    TSnapshot snapshot = FTake();
    if (!FHasBaseline || snapshot.Key != FWritten.Key) {
        // A new subject: its own file was just read (the old one's was written by whoever changed
        // the subject). Changes made since the reading still count below.
        FWritten = {snapshot.Key, snapshot.AsRead.value_or(snapshot.Bytes), std::nullopt};
        FLastSeen = FWritten.Bytes;
        FDeferred.Clear();
        FHasBaseline = true;
    }
    if (snapshot.Bytes == FWritten.Bytes) {
        // Changed back before the save: nothing to write.
        FDeferred.Clear();
        FLastSeen = snapshot.Bytes;
        return false;
    }
    // Each check that sees a new state counts as a change; an unchanged one lets it settle.
    if (snapshot.Bytes != FLastSeen || !FDeferred.Pending()) {
        FDeferred.Changed(now);
        FLastSeen = snapshot.Bytes;
    }
    if (!FDeferred.Due(now))
        return false;
    return Write(snapshot, now);
}

bool TKeptFile::SaveNow(qint64 now)
{
    const TSnapshot snapshot = FTake();
    if (FHasBaseline && snapshot.Key == FWritten.Key && snapshot.Bytes == FWritten.Bytes) {
        FDeferred.Clear();
        return true;
    }
    FHasBaseline = true;
    FLastSeen = snapshot.Bytes;
    return Write(snapshot, now);
}

bool TKeptFile::Write(const TSnapshot& snapshot, qint64 now)
{
    FDeferred.Clear();
    ++FWrites;
    if (FWrite(snapshot)) {
        FWritten = {snapshot.Key, snapshot.Bytes, std::nullopt};
        return true;
    }
    // A file that cannot be written now (a full disk, a folder gone) is tried again a moment later;
    // the save at exit still tells the user.
    FDeferred.Changed(now);
    return false;
}
