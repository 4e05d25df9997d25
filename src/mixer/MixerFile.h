// The mixer file formats: the game file written and read back, and the hand-written default.cfg.
#pragma once

#include "TDefMixer.h"
#include "TMixer.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <vector>

// "&" first, then "<", ">" and the double quote become entities.
QString XmlEscape(const QString& text);
// "yes" for true, "no" for false.
QString YesNoText(bool value);
// False when the text, lowercased, contains "no" anywhere; true otherwise, empty text included.
bool IsYes(const QString& text);

// A channel name as it goes into a stream line: XmlEscape, and also "=" and control characters as
// character references, so that a name can neither hide the volume and enabled attributes that
// follow it from the reader nor break the line in two.
QString EscapeChannelName(const QString& name);

// The whole game file for the rows that differ from their defaults, or empty when none does
// (then the game has no file). UTF-8 with a byte-order mark, CR LF after every line.
QByteArray FormatMixerFile(const QString& romName, const std::vector<TMixer>& rows);

// The entries of a game file (Stream, Channel, Level and Enabled; Level -1 when the line has no
// volume). Lines with a number that is not an integer or a volume outside -1..255 are skipped.
// A line that is not UTF-8 is read in codePage.
std::vector<TMixer> ParseMixerFile(const QByteArray& bytes, TCodePage codePage);

// The entries of default.cfg in file order; a line that is not UTF-8 is read in codePage.
std::vector<TDefMixer> ParseDefaultMixers(const QByteArray& bytes, TCodePage codePage);

// True when a ROM set name can name a file inside the mixer folder and nothing else: not empty,
// not "." or "..", no path separator and no control character.
bool IsPlainFileName(const QString& name);
