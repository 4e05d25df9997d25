// TSettings: every user setting of the program with its built-in default, and the values
// derived from them.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct TTrackListFont
{
    QString Name = QStringLiteral("Tahoma");
    int Size = 8;  // points
    int Style = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out

    bool operator==(const TTrackListFont&) const = default;
};

struct TSettings
{
    // [Paths]
    QStringList RomPaths{QStringLiteral("roms")};
    QString WavPath = QStringLiteral("waves");
    bool UserWavFileName = false;
    QString WavFileNameFormat = QStringLiteral("%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC");

    // [Main Window]
    int MainLeft = 0;
    int MainTop = 0;

    // [Track List]; sizes in 96-dpi units
    bool ShowTrackList = true;
    int ListLeft = 0;
    int ListTop = 0;
    int ListWidth = 0;
    int ListHeight = 0;
    TTrackListFont TrackListFont;

    // [Load Window]; both positions 0 and sizes 0 mean "not set"
    int LoadLeft = 0;
    int LoadTop = 0;
    int LoadWidth = 0;
    int LoadHeight = 0;
    QString MakerFilter = QStringLiteral("(Manufacturer)");
    QString SystemFilter = QStringLiteral("(System)");
    QString ChipFilter = QStringLiteral("(Chip)");
    QString QueryWord;
    QString SelectedRom; // written as SELECT
    QString StartSelect; // read from SELECT
    int RomCondition = 0;
    QString ColumnWidthsText;
    QString ColumnOrderText;
    std::array<std::int8_t, 7> SortHistory{1, 2, 3, 4, 5, 6, 7};

    // [Mixing Window]
    bool ShowMixer = true;
    int MixLeft = 0;
    int MixTop = 0;

    // [Options]
    bool Normalize = true;
    bool ResetNormalize = false;
    bool UseFixedVolume = false;
    int SampleRate = 48000;
    int StereoMix = 0;
    bool AutoMoveOn = true;
    bool RepeatOne = false;
    bool Peaks = true;
    bool Hexadecimal = false;
    bool MinimizeToSysTray = true;
    bool UseDefaultTime = true;
    int DefaultPlayTime = 105000;
    bool DefaultFadeOut = true;
    int FadeOutLength = 10000;
    int RefreshRate = 2;
    int ScrollSpeed = 2;

    // [Misc]
    QString ThemeName;
    bool KeepScroll = true;
    bool AttachWindow = true;
    bool AlwaysOnTop = false;
    int Language = 0;        // in effect for this run: 0 English, 1 Japanese
    int LanguageSetting = 0; // saved; takes effect at the next start
    int OptionTab = 0;
    bool AllowMultiInstance = false;

    // Derived values
    int TimerInterval = 17; // display timer, ms; follows RefreshRate once one is read or set
    double ScrollStep = 1.0;
    double ScrollStep2 = 0.65;

    // Sets ScrollSpeed with ScrollStep and ScrollStep2 (title row at 0.65 of the song row).
    void SetScrollSpeed(int index);
    // Sets RefreshRate with the display timer interval (40, 30 or 16 ms).
    void SetRefreshRate(int index);
    // Language and LanguageSetting from the system country (Japanese in Japan).
    void SetLanguageFromSystem(bool systemIsJapan);
    // Window positions and sizes that default to the main window's geometry at creation;
    // width and height are in 96-dpi units.
    void SetWindowDefaults(int mainLeft, int mainTop, int mainWidth96, int mainHeight96, int mainFrameHeight,
                           int mainFrameWidth);
};

// Settings sample rates, in the order the Options dialog lists them.
inline constexpr std::array<int, 8> ValidSampleRates{48000, 44100, 32000, 24000, 22050, 16000, 11025, 8000};
