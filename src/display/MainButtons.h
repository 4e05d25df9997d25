// The main window's ten speed buttons: their order, design places, hints and picture strips.
#pragma once

#include <QRect>

#include <array>

// The fixed order of the buttons' image lists (indexes 0 to 9).
enum class TMainButtonId
{
    Rec,
    Prev,
    Play,
    Pause,
    Stop,
    Next,
    Load,
    Repeat,
    List,
    Mixer
};

struct TMainButtonDesign
{
    TMainButtonId Id;
    const char* Name;
    QRect Geometry; // 96-dpi design units
    int States;     // pictures in the strip
    const char* Hint;
    const char* Strip; // resource of the design strip
    bool Toggle;       // stays down when clicked, comes up at the next click
    bool Enabled;      // at creation
};

inline constexpr int MainButtonCount = 10;
// The strips are drawn at twice their design size.
inline constexpr int MainButtonArtScale = 2;

inline const std::array<TMainButtonDesign, MainButtonCount> MainButtonDesigns{{
    {TMainButtonId::Rec, "btnRec", QRect(6, 171, 24, 22), 4, "Toggle WAV Logging", ":/controls/rec.png", true,
     false},
    {TMainButtonId::Prev, "btnPrev", QRect(36, 171, 28, 22), 3, "Previous Track (Z key)",
     ":/controls/prev.png", false, false},
    {TMainButtonId::Play, "btnPlay", QRect(64, 171, 28, 22), 3, "Play (X key)", ":/controls/play.png", false,
     false},
    {TMainButtonId::Pause, "btnPause", QRect(92, 171, 28, 22), 3, "Pause (C key)", ":/controls/pause.png",
     false, false},
    {TMainButtonId::Stop, "btnStop", QRect(120, 171, 28, 22), 3, "Stop (V key)", ":/controls/stop.png", false,
     false},
    {TMainButtonId::Next, "btnNext", QRect(148, 171, 28, 22), 3, "Next Track (B key)", ":/controls/next.png",
     false, false},
    {TMainButtonId::Load, "btnLoad", QRect(181, 171, 28, 22), 3, "Load", ":/controls/load.png", false, true},
    {TMainButtonId::Repeat, "btnRepeat", QRect(242, 172, 29, 21), 4, "Repeat", ":/controls/repeat.png", true,
     true},
    {TMainButtonId::List, "btnList", QRect(274, 172, 20, 21), 3, "List Window", ":/controls/list.png", false,
     true},
    {TMainButtonId::Mixer, "btnMixer", QRect(296, 172, 20, 21), 3, "Mixing Window", ":/controls/mixer.png",
     false, true},
}};

// The buttons that follow the transport's state: enabled once a game runs, disabled at every load.
inline constexpr std::array<TMainButtonId, 6> TransportButtons{TMainButtonId::Prev,  TMainButtonId::Play,
                                                               TMainButtonId::Pause, TMainButtonId::Next,
                                                               TMainButtonId::Stop,  TMainButtonId::Rec};
