// TOptionsValues: what the controls of the Options dialog hold, one field per control.
#pragma once

#include <QString>
#include <QStringList>

struct TOptionsValues
{
    // Page "Directories"
    QStringList RomPaths;         // ListBox1
    QString WavPath;              // Edit1
    bool UserWavFileName = false; // CheckBox9
    QString WavFileNameFormat;    // Edit2

    // Page "Misc.": display
    bool Peaks = false;       // CheckBox3
    bool Hexadecimal = false; // CheckBox5
    bool KeepScroll = false;  // RadioGroup1: true for "Continuously"
    int RefreshRate = 0;      // TrackBar2, 0 to 2
    int ScrollSpeed = 0;      // TrackBar3, 0 to 4

    // Page "Misc.": sound
    bool Normalize = false;      // CheckBox1
    bool ResetNormalize = false; // CheckBox6
    bool UseFixedVolume = false; // CheckBox11
    int SampleRate = 0;          // ComboBox1
    int StereoMix = 0;           // TrackBar1, 0 to 100

    // Page "Misc.": play times and the rest
    bool UseDefaultTime = false; // CheckBox4
    int DefaultMinutes = 0;      // EditDateTime1, 0:00 to 59:59
    int DefaultSeconds = 0;
    bool DefaultFadeOut = false;     // CheckBox7
    int FadeOutSeconds = 0;          // EditDateTime2
    bool MinimizeToSysTray = false;  // CheckBox8
    bool AttachWindow = false;       // CheckBox10
    bool AllowMultiInstance = false; // CheckBox12
    int LanguageSetting = 0;         // RadioGroup2: 0 English, 1 Japanese

    bool operator==(const TOptionsValues&) const = default;
};
