// The one table of settings keys: how each key's line is recognised and read, and where and how it is
// written.
#pragma once

#include "Settings.h"
#include "SettingsFile.h"

#include <QString>

#include <optional>
#include <span>

// How a reading rule recognises its line; both tests are case-sensitive.
enum class TKeyTest
{
    Never,      // written only; the reader passes the line by
    StartsWith, // the line begins with the test text
    Contains,   // the test text is anywhere in the line
};

struct TKeyMatch
{
    TKeyTest Test = TKeyTest::Never;
    const char* Text = nullptr; // often shorter than the key ("SAMPLE_RAT") or longer ("LIST:")

    bool Passes(const QString& line) const;
};

// One line of the file as a reading rule sees it.
struct TKeyLine
{
    const QString& Line;
    QString Value; // the text after the first ":=", unchanged
    const TSettingsReadOptions& Options;

    // A flag is OFF when "OFF" appears anywhere in the line, ON otherwise.
    bool Flag() const { return !Line.contains(QLatin1String("OFF")); }
};

struct TKeyValue
{
    // Applies the line to the settings. Returns false, leaving the setting alone, when the value
    // should be a whole number and is not.
    bool (*Read)(const TKeyLine& line, TSettings& settings) = nullptr;
    // The text written after "KEY:="; no text leaves the whole line out.
    std::optional<QString> (*Write)(const TSettings& settings) = nullptr;
};

struct TSettingsKey
{
    // Written before the key's line: nullptr nothing, "" one empty line, else an empty line and this heading.
    const char* Section;
    const char* Key; // written as Key + ":=" + value; names the key in reading warnings
    TKeyMatch Match;
    int Order; // reading rule number, 1 up; the first rule in this order whose test passes takes the line
    TKeyValue Value;
};

// Every key, in the order the file is written.
std::span<const TSettingsKey> SettingsKeys();
// The keys that are read, in the order their rules are tried.
std::span<const TSettingsKey* const> SettingsReadingRules();
