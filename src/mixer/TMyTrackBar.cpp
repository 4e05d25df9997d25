// TMyTrackBar: a horizontal slider. Qt's slider has no selection band to switch off, so the
// only thing left to do is the orientation.
#include "TMyTrackBar.h"

TMyTrackBar::TMyTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
