// TDisplayTimer: the display timer's rate.
#include "TDisplayTimer.h"

#include "TForm1.h"
#include "TOstrelApp.h"
#include "TPlayerCore.h"

#include <QApplication>
#include <QEvent>

TDisplayTimer::TDisplayTimer(TOstrelApp& app, TPlayerCore& core, TForm1& main)
    : FApp(app), FCore(core), FMain(main)
{
    // The display keeps its frame rate best with a precise timer.
    FTimer1.setTimerType(Qt::PreciseTimer);
    FTimer1.setInterval(FApp.Settings.TimerInterval);
    connect(&FTimer1, &QTimer::timeout, this, &TDisplayTimer::Timer1Timer);
    qApp->installEventFilter(this);
}

void TDisplayTimer::Start()
{
    FTimer1.setInterval(FApp.Settings.TimerInterval);
    FTimer1.start();
}

void TDisplayTimer::Stop()
{
    FTimer1.stop();
}

void TDisplayTimer::SetInterval(int ms)
{
    FTimer1.setInterval(ms);
}

void TDisplayTimer::Timer1Timer()
{
    FCore.PlayTimer.Timer1Timer();
    // Stopped, with the meter fallen and no row moving, a tick has nothing to show: the timer then
    // wakes the program once a second instead of sixty times, and the next key, click or engine
    // start brings the full rate back at once.
    const bool rest = !FApp.Player.IsPlaying && FMain.DisplayPanel().AtRest();
    SetRate(rest ? Timer1RestInterval : FApp.Settings.TimerInterval);
}

void TDisplayTimer::SetRate(int interval)
{
    if (FTimer1.interval() != interval)
        FTimer1.setInterval(interval);
}

bool TDisplayTimer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (FTimer1.isActive())
            SetRate(FApp.Settings.TimerInterval);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
