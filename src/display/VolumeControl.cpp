// TVolumeControl: volume, knob and hint arithmetic of the main window's volume wedge.
#include "VolumeControl.h"

#include "DpiScale.h"

#include <algorithm>

TVolumeControl::TVolumeControl(IOutputVolume& output) : FOutput(&output) {}

void TVolumeControl::SetKnobSize(int width, int height)
{
    FKnobWidth = width;
    FKnobHeight = height;
    PlaceKnob();
}

void TVolumeControl::SetGeometry(int width, int height, int dpi)
{
    FWidth = width;
    FHeight = height;
    FDpi = dpi;
    PlaceKnob();
}

int TVolumeControl::ScaledKnobWidth() const
{
    return ScaleToDPI(FKnobWidth, FDpi);
}

int TVolumeControl::Travel() const
{
    return std::max(0, FWidth - ScaledKnobWidth());
}

QRect TVolumeControl::VolRect() const
{
    return QRect(FKnobLeft, 0, ScaledKnobWidth(), FHeight);
}

TVolumeWedge TVolumeControl::Wedge() const
{
    const int s3 = ScaleToDPI(3, FDpi);
    const int s2 = ScaleToDPI(2, FDpi);
    return {QPoint(-1, FHeight - s3), QPoint(FWidth - 1, FHeight - s3), QPoint(FWidth - 1, s2),
            QPoint(0, FHeight - s3)};
}

QString TVolumeControl::Hint() const
{
    const int span = FWidth - ScaledKnobWidth();
    // Without room to travel the knob says nothing; the volume itself still does.
    const int percent = span > 0 ? FKnobLeft * 100 / span : int(qint64(FVolume) * 100 / MaxVolume);
    return QString::asprintf("Volume: %d%%", percent);
}

void TVolumeControl::PlaceKnob()
{
    const int travel = Travel();
    FKnobLeft = travel > 0 ? int(qint64(travel) * FVolume / MaxVolume) : 0;
}

void TVolumeControl::SetVolume(int volume)
{
    FVolume = std::clamp(volume, 0, MaxVolume);
    PlaceKnob();
    FOutput->SetOutputVolume(FVolume);
}

void TVolumeControl::ChangeVolume(int delta)
{
    SetVolume(int(std::clamp<qint64>(qint64(FVolume) + delta, 0, MaxVolume)));
}

void TVolumeControl::Wheel(int notches)
{
    for (int i = 0; i < std::abs(notches); ++i)
        ChangeVolume(notches > 0 ? WheelStep : -WheelStep);
}

void TVolumeControl::MouseDown(int x)
{
    const bool onKnob = FKnobLeft < x && x < FKnobLeft + ScaledKnobWidth();
    FGrabX = onKnob ? x - FKnobLeft : ScaleToDPI(5, FDpi);
    DragTo(x);
}

void TVolumeControl::MouseMove(int x)
{
    DragTo(x);
}

void TVolumeControl::DragTo(int x)
{
    const int travel = Travel();
    // A knob as wide as the control has nowhere to go: the volume stays.
    if (travel == 0)
        return;
    const int left = std::clamp(x - FGrabX, 0, travel);
    SetVolume(int(qint64(left) * MaxVolume / travel));
    // The knob stays under the pointer: the volume's own place can be a pixel short of it after
    // the division.
    FKnobLeft = left;
}

void TVolumeControl::TakeSystemVolume(int volume)
{
    FVolume = std::clamp(volume & 0xFFFF, 0, MaxVolume);
    PlaceKnob();
}
