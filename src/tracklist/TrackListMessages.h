// The texts that reading a track list file shows to the user, blanks and line breaks included.
#pragma once

#include <QString>

// Supplies the finished wording for each way a track list can fail, so the reader only chooses a
// text and passes the number that belongs in it. The functions build texts around a line number or
// version, and the constants are fixed texts, shared as one object by all sources that include
// them.
inline const QString TrackListErrorCaption = QStringLiteral("OstrelM1 : Error");

// Line breaks in these boxes are LF CR, in that order.
inline QString SongNumberTooLargeMessage(int line)
{
    // The limit is spelt out here, so it has to change together with LargestSongNumber.
    return QStringLiteral(
               "Error found in the list file.   \n\r\n\rThe largest song number is 9999999. - Line: ") +
           QString::number(line) + QStringLiteral("  ");
}

inline QString PlayTimeInvalidMessage(int line)
{
    return QStringLiteral("Error found in the list file.   \n\r\n\rPlay time is not valid - Line: ") +
           QString::number(line) + QStringLiteral("  ");
}

inline QString PlayTimeTooShortMessage(int line)
{
    // 0.3 second is the 300 ms test in ReadSongLine.
    return QStringLiteral("Error found in the list file.   \n\r\n\rPlay time has to be longer than 0.3 "
                          "second. - Line: ") +
           QString::number(line) + QStringLiteral("  ");
}

// Wraps one of the reasons below, which carry no line number themselves.
inline QString SongOptionsMessage(const QString& reason, int line)
{
    return QStringLiteral("Error found in the track list.   \n\r\n\r") + reason +
           QStringLiteral("\n\rLine: ") + QString::number(line) + QStringLiteral("  ");
}

// Takes the version found in the file, not a line number.
inline QString UnknownVersionMessage(int version)
{
    return QStringLiteral("Unknown list version.   \n\r\n\rList format version: ") +
           QString::number(version) + QStringLiteral("    ");
}

inline QString InvalidNumberMessage(int line)
{
    return QStringLiteral("Found an error in the list file.   \n\rInvalid Number - Line : ") +
           QString::number(line) + QStringLiteral("  ");
}

inline const QString MissingEndMessage =
    QStringLiteral("An error found in the list file.   \n\r\n\r\"$end\" is missing.   ");

inline const QString EmptyListMessage = QStringLiteral("List file is empty.  ");

// The reasons ParseSongOptions gives.
inline const QString InvalidTimeReason = QStringLiteral("Invalid time setting.");
// Repeats the limits that ParseSongOptions tests; keep both in step.
inline const QString FadeLengthRangeReason =
    QStringLiteral("Fadeout length must be between 2 and 60 seconds.");
inline const QString FadeLengthInvalidReason = QStringLiteral("Invalid fadeout length.");
