// TVolumeBox: the volume control pbVolume: the wedge with the knob, its hint and its mouse.
#pragma once

#include "VolumeControl.h"

#include <QImage>
#include <QWidget>

class TVolumeBox : public QWidget
{
    Q_OBJECT

public:
    TVolumeBox(TVolumeControl& volume, QWidget* parent);

    // The knob picture, drawn artScale times its design size.
    void SetKnob(const QImage& knob, int artScale);
    // The control's size and DPI into the volume's arithmetic; after a resize or a DPI change.
    void FollowScale();
    // PaintVolume: the picture and the hint of the volume now.
    void PaintVolume();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int DeviceX(const QMouseEvent* event) const;

    TVolumeControl& FVolume;
    QImage FKnob;
    QImage FScaledKnob; // the knob at its drawn size, made again when that changes
};
