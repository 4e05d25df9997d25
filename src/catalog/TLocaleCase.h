// TLocaleCase: lower- and upper-case forms by the user's locale, with a fast path for ASCII text
// where the locale's rules are the plain ones (the view is searched on every keystroke).
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

class TLocaleCase
{
public:
    explicit TLocaleCase(const QLocale& locale = QLocale());

    QString Lower(const QString& text) const;
    QString Upper(const QString& text) const;

    // Whether Lower(text) contains / equals / begins with a term that is already in that form.
    bool LowerContains(const QString& text, const QString& lowerTerm) const;
    bool LowerEquals(const QString& text, const QString& lowerTerm) const;
    bool UpperStartsWith(const QString& text, const QString& upperTerm) const;

private:
    QLocale FLocale;
    // Turkish, Azeri and Lithuanian map even some ASCII letters their own way; there every text
    // goes through the locale's own conversion.
    bool FSpecial = false;
};
