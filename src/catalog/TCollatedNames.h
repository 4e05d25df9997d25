// TCollatedNames: a sorted set of distinct names under the locale's collation, without regard to
// letter case; of two names that differ only in case the first one added stays.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class TCollatedNames
{
public:
    explicit TCollatedNames(const QLocale& locale = QLocale());

    void Add(const QString& name);
    QStringList Names() const;

private:
    QCollator FCollator;
    std::vector<QString> FNames; // kept sorted
    QSet<QString> FSeen;         // every form added so far, so that repeats skip the collator
};
