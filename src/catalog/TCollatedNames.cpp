// TCollatedNames: a sorted set of distinct names under the locale's collation.
#include "TCollatedNames.h"

#include <algorithm>

TCollatedNames::TCollatedNames(const QLocale& locale) : FCollator(locale)
{
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

void TCollatedNames::Add(const QString& name)
{
    // A catalogue names the same maker thousands of times; an exact repeat can change nothing.
    if (FSeen.contains(name))
        return;
    FSeen.insert(name);
    // The lists hold a few hundred names, so a sorted vector with binary search is plenty.
    const auto at =
        std::lower_bound(FNames.begin(), FNames.end(), name,
                         [this](const QString& a, const QString& b) { return FCollator.compare(a, b) < 0; });
    if (at != FNames.end() && FCollator.compare(*at, name) == 0)
        return;
    FNames.insert(at, name);
}

QStringList TCollatedNames::Names() const
{
    return QStringList(FNames.begin(), FNames.end());
}
