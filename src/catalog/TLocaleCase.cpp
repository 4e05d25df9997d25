// TLocaleCase: locale case forms with an ASCII fast path.
#include "TLocaleCase.h"

namespace {
// Turns text into the locale's lower or upper case and compares it with terms already in that
// form. The constructor decides once whether the language needs the locale's own mapping. The
// comparing methods then fold one character at a time without building a converted string, but
// only when neither that flag nor a non-ASCII character in the text or term forces full
// conversion.
bool IsAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

inline char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
inline char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Lower(text) at position i equals term, term being ASCII.
bool LowerMatchAt(const char16_t* text, const char16_t* term, qsizetype n)
{
    // The caller must guarantee n readable characters at text; there is no length check here.
    for (qsizetype k = 0; k < n; ++k)
        if (AsciiLower(text[k]) != term[k])
            return false;
    return true;
}
} // namespace

TLocaleCase::TLocaleCase(const QLocale& locale) : FLocale(locale)
{
    const QLocale::Language language = locale.language();
    FSpecial = language == QLocale::Turkish || language == QLocale::Azerbaijani ||
               language == QLocale::Lithuanian || language == QLocale::Greek;
}

QString TLocaleCase::Lower(const QString& text) const
{
    // Outside the special languages the locale's lower case is the Unicode default mapping, which
    // QString applies without the locale's per-call set-up cost.
    return FSpecial ? FLocale.toLower(text) : text.toLower();
}

QString TLocaleCase::Upper(const QString& text) const
{
    return FSpecial ? FLocale.toUpper(text) : text.toUpper();
}

bool TLocaleCase::LowerContains(const QString& text, const QString& lowerTerm) const
{
    // The term is tested as well as the text, since the loop below folds only A to Z.
    if (FSpecial || !IsAscii(text) || !IsAscii(lowerTerm))
        return Lower(text).contains(lowerTerm);
    const qsizetype n = lowerTerm.size();
    // An empty term is contained in every text, and returning here keeps q[0] from being read.
    if (n == 0)
        return true;
    // Last start at which the term still fits: "Raiden" and "den" give 6 - 3 = 3, where the match
    // is found. A longer term makes this negative, so the loop is skipped.
    const qsizetype last = text.size() - n;
    const char16_t* t = QStringView(text).utf16();
    const char16_t* q = QStringView(lowerTerm).utf16();
    for (qsizetype i = 0; i <= last; ++i)
        if (AsciiLower(t[i]) == q[0] && LowerMatchAt(t + i, q, n))
            return true;
    return false;
}

bool TLocaleCase::LowerEquals(const QString& text, const QString& lowerTerm) const
{
    if (FSpecial || !IsAscii(text) || !IsAscii(lowerTerm))
        return Lower(text) == lowerTerm;
    // Sizes are compared first, so LowerMatchAt cannot run past the end of the term.
    return text.size() == lowerTerm.size() &&
           LowerMatchAt(QStringView(text).utf16(), QStringView(lowerTerm).utf16(), text.size());
}

bool TLocaleCase::UpperStartsWith(const QString& text, const QString& upperTerm) const
{
    if (FSpecial || !IsAscii(text) || !IsAscii(upperTerm))
        return Upper(text).startsWith(upperTerm);
    if (upperTerm.size() > text.size())
        return false;
    const char16_t* t = QStringView(text).utf16();
    const char16_t* q = QStringView(upperTerm).utf16();
    for (qsizetype k = 0; k < upperTerm.size(); ++k)
        if (AsciiUpper(t[k]) != q[k])
            return false;
    return true;
}
