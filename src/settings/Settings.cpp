// TSettings: derived values and geometry defaults.
#include "Settings.h"

void TSettings::SetScrollSpeed(int index)
{
    static constexpr double Steps[] = {0.6, 0.8, 1.0, 1.2, 1.4};
    ScrollSpeed = index;
    ScrollStep = (index >= 0 && index <= 4) ? Steps[index] : 1.0;
    ScrollStep2 = ScrollStep * 0.65;
}

void TSettings::SetRefreshRate(int index)
{
    static constexpr int Intervals[] = {40, 30, 16};
    RefreshRate = index;
    TimerInterval = (index >= 0 && index <= 2) ? Intervals[index] : 16;
}

void TSettings::SetLanguageFromSystem(bool systemIsJapan)
{
    Language = systemIsJapan ? 1 : 0;
    LanguageSetting = Language;
}

void TSettings::SetWindowDefaults(int mainLeft, int mainTop, int mainWidth96, int mainHeight96,
                                  int mainFrameHeight, int mainFrameWidth)
{
    MainLeft = mainLeft;
    MainTop = mainTop;
    ListLeft = mainLeft;
    ListTop = mainTop + mainFrameHeight;
    ListWidth = mainWidth96;
    ListHeight = mainHeight96;
    MixLeft = mainLeft + mainFrameWidth;
    MixTop = mainTop;
}
