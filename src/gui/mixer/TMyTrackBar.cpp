// TMyTrackBar: a horizontal slider with a 12-pixel thumb. Qt's slider has no selection band, so
// there is nothing to switch off for that.
#include "TMyTrackBar.h"

#include "TTrackBarStyle.h"

TMyTrackBar::TMyTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // A widget does not own the style it is given; the slider keeps its own.
    auto* style = new TTrackBarStyle();
    style->setParent(this);
    setStyle(style);
}
