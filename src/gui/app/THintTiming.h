// THintTiming: hints appear 250 ms after the pointer stops and stay up for 5 seconds.
#pragma once

#include <QObject>
#include <QProxyStyle>

class THintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// Application-wide event filter that shows every hint for a fixed time.
class THintTiming : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
