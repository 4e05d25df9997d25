// Text encoding: our own files are UTF-8; 8-bit input that is not UTF-8 is read in the legacy
// Windows code page, so that files made on Windows still read correctly.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

enum class TCodePage
{
    Western = 1252,
    Japanese = 932
};

// Whole-buffer UTF-8 check: ASCII, 2-byte leads above C1, 3- and 4-byte leads with their
// continuation bytes inside the buffer. Overlong 3/4-byte forms and surrogates are accepted.
bool IsValidUtf8(const QByteArray& bytes);
bool IsValidUtf8(const char* data, qsizetype size);

// 932 when the system locale is Japanese, 1252 otherwise.
TCodePage SystemCodePage();

// Legacy 8-bit text to Unicode. Bytes the code page does not define never abort the conversion.
QString DecodeLegacyText(const QByteArray& bytes, TCodePage codePage);

// UTF-8 when the bytes are well-formed UTF-8, else the given legacy code page.
QString DecodeText(const QByteArray& bytes, TCodePage codePage);
inline QString DecodeText(const QByteArray& bytes)
{
    return DecodeText(bytes, SystemCodePage());
}

// How the bytes of a text field that names no encoding read best.
enum class TTextGuess
{
    Utf8,
    ShiftJis,
    Western
};

// Decides by the bytes alone, for metadata written on machines whose code page we cannot know:
// well-formed UTF-8 is UTF-8; else Shift-JIS (code page 932) when every byte above 7F forms a
// defined 932 character and the bytes carry Japanese evidence (a kana or full-width form, two
// bytes above 7F side by side, or a byte 1252 leaves undefined); else 1252. Western text keeps
// its few accented letters apart, between ASCII, so a lone 932 character among ASCII is taken for
// 1252 ("Pok\xE9mon" is also a rare kanji), while Japanese text puts its bytes in pairs and runs.
TTextGuess GuessTextEncoding(const char* data, qsizetype size);
// The bytes decoded by that guess.
QString DecodeGuessedText(const QByteArray& bytes);
QString DecodeGuessedText(const char* data, qsizetype size);
// A text file split into lines as DecodeTextLines does, each line decoded by its own guess.
QStringList DecodeGuessedTextLines(const QByteArray& bytes);

// Decodes a text file whose format does not fix its encoding, line by line: a leading UTF-8
// byte-order mark is dropped, lines end at LF (a CR right before it belongs to the line end), and
// each line is UTF-8 when it is well-formed UTF-8, else the given legacy code page. One stray byte
// then spoils only its own line.
QStringList DecodeTextLines(const QByteArray& bytes, TCodePage codePage);

// Splits text into lines the way our readers do: a line ends at LF, a CR right before it belongs
// to the line end, and other CRs are kept (callers that must drop them do so).
QStringList SplitTextLines(const QString& text);
// The same lines as views into text, for readers of large files (no allocation per line).
std::vector<QStringView> SplitTextLineViews(QStringView text);
