// TTrackBarStyle: the platform's look with the mixer sliders' 12-pixel thumb.
#pragma once

#include <QProxyStyle>

class TTrackBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TTrackBarStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
