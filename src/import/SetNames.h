// SetNames: short, file-system-safe ROM set names made from game titles, and safe file names for
// the music files inside a set's ZIP.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// Lower-case ASCII letters and digits only, at most 10 characters: the whole title when it is
// short, else its first word and the initials of the others ("Super Mario Bros. 3" -> "supermb3").
// Letters with accents lose them; a title with no usable letter gives "game".
QString SetNameBase(const QString& title);

// base, or base + "_2", "_3" ... : the first that taken() refuses.
QString UniqueSetName(const QString& base, const std::function<bool(const QString&)>& taken);

// The file names of one set's ZIP entries and catalogue lines: each file's own name with anything
// but letters, digits, blanks and ".-_()[]!&'+" replaced by "_", at most 64 characters with its
// extension kept, and unlike every name taken before (compared without regard to case): "_2",
// "_3" ... before the extension. The cost of a name does not grow with the names taken.
class TEntryNames
{
public:
    QString Take(const QString& fileName);

private:
    struct TSplit
    {
        QString Stem, Suffix;
    };
    static TSplit SafeName(const QString& fileName);

    QSet<QString> FTaken;            // case-folded
    QHash<QString, int> FNextNumber; // by case-folded name: the next number to try
};
