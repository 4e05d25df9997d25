// The Japanese game-name file "om1.txt".
#include "GameNamesFile.h"

#include "Catalog.h"
#include "CatalogText.h"
#include "SafeFile.h"

#include <algorithm>

namespace {
// Whether some line is in the legacy code page, and whether some line is UTF-8 beyond ASCII.
struct TLineEncodings
{
    bool Legacy = false;
    bool Utf8 = false;
};

TLineEncodings ScanLineEncodings(const QByteArray& bytes)
{
    TLineEncodings found;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        const char* data = bytes.constData() + start;
        const qsizetype size = end - start;
        if (std::any_of(data, data + size, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            if (IsValidUtf8(data, size))
                found.Utf8 = true;
            else
                found.Legacy = true;
        }
        start = end + 1;
    }
    return found;
}
} // namespace

TGameNames ParseGameNames(const QByteArray& bytes, TCodePage codePage)
{
    TGameNames result;
    result.HasByteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    const TLineEncodings encodings = ScanLineEncodings(bytes);
    result.OldStyle = encodings.Legacy && !encodings.Utf8 && !result.HasByteOrderMark;
    for (const QString& line : DecodeTextLines(bytes, codePage)) {
        if (line.startsWith(QLatin1String("//")) || TrimBlanks(line).isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        TGameName name;
        name.RomName = fields.at(0);
        name.Title = fields.at(1);
        name.Kana = fields.size() >= 3 ? fields.at(2) : fields.at(1);
        result.Names.append(std::move(name));
    }
    return result;
}

void ApplyGameNames(TCatalog& catalog, const QList<TGameName>& names)
{
    if (names.isEmpty())
        return;
    const QHash<QString, int> index = RomIndexByName(catalog);
    for (const TGameName& name : names) {
        const auto it = index.constFind(name.RomName);
        if (it == index.constEnd())
            continue;
        TROMList& rom = catalog.RomList[static_cast<size_t>(it.value())];
        rom.Title = name.Title;
        rom.Kana = name.Kana;
    }
}

bool LoadGameNames(TCatalog& catalog, const QString& listFolder, TCodePage codePage, QString* error)
{
    const QString path = listFolder + GameNamesFileName;
    const TFileRead read = ReadRegularFile(path, GameNamesFileLimit);
    if (!read.IsOk()) {
        if (error && read.Status != TFileRead::TStatus::Missing)
            *error = FileReadErrorText(path, read);
        return true;
    }
    const TGameNames names = ParseGameNames(read.Bytes, codePage);
    ApplyGameNames(catalog, names.Names);
    return !names.OldStyle;
}
