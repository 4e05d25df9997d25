// The Japanese game-name file "om1.txt".
#include "GameNamesFile.h"

#include "Catalog.h"
#include "CatalogText.h"
#include "TextEncoding.h"

#include <QFile>

TGameNames ParseGameNames(const QByteArray& bytes)
{
    TGameNames result;
    if (!IsValidUtf8(bytes)) {
        result.OldStyle = true;
        return result;
    }
    result.HasByteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (const QString& line : SplitTextLines(text)) {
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

bool LoadGameNames(TCatalog& catalog, const QString& listFolder)
{
    QFile file(listFolder + GameNamesFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return true;
    const TGameNames names = ParseGameNames(file.readAll());
    ApplyGameNames(catalog, names.Names);
    return !names.OldStyle;
}
