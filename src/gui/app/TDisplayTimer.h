// TDisplayTimer: the display's timer Timer1, which runs the play timer and the display at the
// settings' rate while anything moves and once a second when nothing does.
#pragma once

#include <QObject>
#include <QTimer>

class TOstrelApp;
class TPlayerCore;
class TForm1;

// How often the display timer ticks while nothing on the display moves.
inline constexpr int Timer1RestInterval = 1000;

class TDisplayTimer : public QObject
{
    Q_OBJECT

public:
    // core is only used once the timer runs: it may be built after this object.
    TDisplayTimer(TOstrelApp& app, TPlayerCore& core, TForm1& main);

    // At the settings' rate, from now on.
    void Start();
    void Stop();
    void SetInterval(int ms);
    QTimer& Timer() { return FTimer1; }

private:
    void Timer1Timer();
    void SetRate(int interval);
    // Any key or click brings the timer back to its full rate.
    bool eventFilter(QObject* watched, QEvent* event) override;

    TOstrelApp& FApp;
    TPlayerCore& FCore;
    TForm1& FMain;
    QTimer FTimer1;
};
