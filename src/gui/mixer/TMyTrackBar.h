// TMyTrackBar: the mixer's level slider, a track bar that never draws a selection band.
#pragma once

#include <QSlider>

class TMyTrackBar : public QSlider
{
    Q_OBJECT

public:
    explicit TMyTrackBar(QWidget* parent);
};
