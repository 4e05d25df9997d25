// TVolumeControl: the volume wedge's arithmetic: the volume, the knob's place and travel, the
// mouse and wheel rules and the hint. Pixels are device pixels at the control's DPI.
#pragma once

#include "IOutputVolume.h"

#include <QPoint>
#include <QRect>
#include <QString>

// The ends and corner of the wedge: a light line from BottomLeft to BottomRight and up to TopRight,
// then a dark one back down to SlopeEnd.
struct TVolumeWedge
{
    QPoint BottomLeft;
    QPoint BottomRight;
    QPoint TopRight;
    QPoint SlopeEnd;
};

class TVolumeControl
{
public:
    static constexpr int MaxVolume = 65535;
    static constexpr int WheelStep = 2048;
    // Until the system's value is read.
    static constexpr int InitialVolume = 100;

    explicit TVolumeControl(IOutputVolume& output);
    void SetOutput(IOutputVolume& output) { FOutput = &output; }

    // The knob picture's design size (FKnobWidth, FKnobHeight).
    void SetKnobSize(int width, int height);
    // The control's size in device pixels and the DPI they are at.
    void SetGeometry(int width, int height, int dpi);

    int Volume() const { return FVolume; }
    int Dpi() const { return FDpi; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int KnobWidth() const { return FKnobWidth; }
    int ScaledKnobWidth() const;
    // The knob's travel: the control's width less the scaled knob, 0 if negative.
    int Travel() const;
    int KnobLeft() const { return FKnobLeft; }
    // Where the knob is drawn (VolRect).
    QRect VolRect() const;
    // The source rectangle of the knob picture (KnobRect), at design size.
    QRect KnobRect() const { return QRect(0, 0, FKnobWidth, FKnobHeight); }
    TVolumeWedge Wedge() const;
    // "Volume: %d%%" of the knob's place.
    QString Hint() const;

    // Clamps to 0..65535, moves the knob and sets the output volume.
    void SetVolume(int volume);
    // The arrow keys and the wheel: the volume by delta, kept within 0..65535.
    void ChangeVolume(int delta);
    // notches standard wheel steps up (positive) or down (negative), one at a time.
    void Wheel(int notches);
    // A press at x (any button): on the knob it is held where it was grabbed, elsewhere it jumps
    // so that the pointer is 5 design pixels inside its left edge; the volume follows at once.
    void MouseDown(int x);
    // A move at x while the left button is held: the knob follows with the grab offset.
    void MouseMove(int x);
    // ReadSystemVolume's answer: the left channel becomes the volume and the knob follows.
    void TakeSystemVolume(int volume);

private:
    void PlaceKnob();
    void DragTo(int x);

    IOutputVolume* FOutput;
    int FVolume = InitialVolume;
    int FKnobWidth = 0;
    int FKnobHeight = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FDpi = 96;
    int FKnobLeft = 0;
    int FGrabX = 0; // VolPoint.x
};
