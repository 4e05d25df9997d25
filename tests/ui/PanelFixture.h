// TPanelFixture: a display panel over the built-in theme at its design size, with its own state.
#pragma once

#include "DisplayPanel.h"
#include "FakeDisplayHost.h"
#include "ThemeLoader.h"

#include <gtest/gtest.h>

class TPanelFixture : public ::testing::Test
{
protected:
    TPanelFixture()
    {
        TThemeLoader::LoadBuiltinBitmaps(FTheme);
        FPanel.SetClientSize({376, 159}, 1.0);
    }

    TThemeData FTheme;
    TSettings FSettings;
    TPlayerState FPlayer;
    TDisplayTexts FTexts;
    TMeterLevels FLevels;
    TFakeDisplayHost FHost;
    TDisplayPanel FPanel{FTheme, FSettings, FPlayer, FTexts, FLevels, FHost};
};
