// SetNames: short, file-system-safe ROM set names made from game titles, and safe file names for
// the music files inside a set's ZIP.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Lower-case ASCII letters and digits only, at most 10 characters: the whole title when it is
// short, else its first word and the initials of the others ("Super Mario Bros. 3" -> "supermb3").
// Letters with accents lose them; a title with no usable letter gives "game".
QString SetNameBase(const QString& title);

// base, or base + "_2", "_3" ... : the first that taken() refuses.
QString UniqueSetName(const QString& base, const std::function<bool(const QString&)>& taken);

// A file name for a ZIP entry and a catalogue line: the file's own name with anything but
// letters, digits, blanks and ".-_()[]!&'+" replaced by "_", at most 64 characters with its
// extension kept, and unlike every name in used (compared without regard to case).
QString SafeEntryName(const QString& fileName, const QStringList& used);
