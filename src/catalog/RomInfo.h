// The ROM Information check of one set, file by file, and the texts and colours of its report.
#pragma once

#include "TCatalog.h"
#include "TRomInfoReport.h"

#include <QString>
#include <QStringList>

class TEngine;

namespace RomInfoText {
inline const QString NotFound = QStringLiteral("Not found");
inline const QString Ok = QStringLiteral("OK");
inline const QString OkInParent = QStringLiteral("OK in parent");
inline const QString NoParent = QStringLiteral("None");
inline const QString MayBeCorrupted = QStringLiteral(" may be corrupted!!");
} // namespace RomInfoText

// How a row of the report is drawn.
enum class TRomInfoColour
{
    Normal,
    Grey, // "Not found"
    Red   // a status without "OK": a wrong CRC-32
};

// Checks game's set against its own and its parent's ZIP in the ROM folders, sets the record's
// Rom_State to the result and recomputes its List flag (listFolder is AppDir + ListDir). A game
// outside the catalogue gives an empty report and changes nothing.
TRomInfoReport CheckRomInfo(TEngine& engine, TCatalog& catalog, const QStringList& romPaths,
                            const QString& listFolder, int game);

// "Wrong CRC: 00000ABC": eight upper-case hexadecimal digits of the 32-bit value.
QString WrongCrcText(std::uint32_t crc);
// The four column texts of a row: name, size in decimal, expected CRC-32 in hexadecimal, status.
QStringList RomInfoRowTexts(const TRomInfo& file);
TRomInfoColour RomInfoRowColour(const QString& status);
// One line per file: the four column texts separated by TAB, each line ending in CR LF.
QString RomInfoClipboardText(const std::vector<TRomInfo>& files);
