// Small text helpers shared by the settings, track list, mixer and ROM Browser code.
#pragma once

#include <QString>
#include <QStringList>

// "ON" for true, "OFF" for false.
QString OnOffText(bool value);

// Clears list, appends the fields of a comma list (fields may be double-quoted, "" inside a
// quoted field is one quote) and returns how many there are. An empty text gives no field.
int SplitCommaList(const QString& text, QStringList& list);

// The value of name="value" in text, or empty. The attribute must follow a blank or "<";
// case-sensitive; without a closing quote the value is empty.
QString GetAttrValue(const QString& name, const QString& text);
