// THintTiming: the hint delay and display time of the whole application.
#include "THintTiming.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {
constexpr int HintDelayMs = 250;
constexpr int HintDisplayMs = 5000;
} // namespace

int THintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    // Only the delay is replaced; other hints keep the base style's answer.
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return HintDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool THintTiming::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Widgets without hint text of their own fall through, so views that supply hints per item
        // still get the event.
        if (widget && !widget->toolTip().isEmpty()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), HintDisplayMs);
            // Ends the event here; otherwise the widget's own handling would show the text again
            // with its own display time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
