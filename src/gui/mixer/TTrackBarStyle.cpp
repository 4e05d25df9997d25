// TTrackBarStyle: only the thumb length differs from the application's style.
#include "TTrackBarStyle.h"

TTrackBarStyle::TTrackBarStyle() : QProxyStyle() {}

int TTrackBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_SliderLength)
        return 12;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
