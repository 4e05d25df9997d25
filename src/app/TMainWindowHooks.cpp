// TMainWindowHooks: start-up and shutdown steps that need the windows.
#include "TMainWindowHooks.h"

#include "EngineEventTexts.h"
#include "TOstrelApp.h"
#include "TPlayerCore.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace {
int To96(int pixels, const QWidget* w)
{
    const double dpi = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return static_cast<int>(std::lround(pixels * 96.0 / dpi));
}
bool OnDesktop(const QPoint& point)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->virtualGeometry().contains(point))
            return true;
    return false;
}
} // namespace

TMainWindowHooks::TMainWindowHooks(QWidget* mainWindow, TOstrelApp& app, QList<QWidget*> toolWindows)
    : QObject(mainWindow), FMain(mainWindow), FApp(app), FToolWindows(std::move(toolWindows))
{
    FMain->installEventFilter(this);
    // Exactly Ctrl+Q: a shortcut with other modifiers is a different sequence.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), FMain);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, FMain, &QWidget::close);

    // The display keeps its frame rate best with a precise timer; 17 ms until a rate is read.
    // Always on top is a window flag: set while the window is still hidden, it needs no second showing.
    FMain->setWindowFlag(Qt::WindowStaysOnTopHint, FApp.Settings.AlwaysOnTop);

    FTimer1.setTimerType(Qt::PreciseTimer);
    FTimer1.setInterval(FApp.Settings.TimerInterval);
    connect(&FTimer1, &QTimer::timeout, this, &TMainWindowHooks::Timer1Timer);
}

TMainGeometry TMainWindowHooks::GeometryOf(QWidget* window)
{
    TMainGeometry g;
    g.Left = window->x();
    g.Top = window->y();
    g.Width96 = To96(window->width(), window);
    g.Height96 = To96(window->height(), window);
    // Before the first showing the window manager has not framed the window yet: count the
    // title bar the style reports, so that the default Track List position sits below it.
    const QRect frame = window->frameGeometry();
    g.FrameWidth = frame.width();
    g.FrameHeight = frame.height();
    if (frame == window->geometry())
        g.FrameHeight += window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return g;
}

bool TMainWindowHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FMain) {
        if (event->type() == QEvent::Show && !FShown) {
            FShown = true;
            FormShow();
        } else if (event->type() == QEvent::Close && !FClosed) {
            FClosed = true;
            FormClose();
        } else if (event->type() == QEvent::KeyPress && FCore) {
            // Keys reach the player before any control of the window.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (FCore->Keys.FormKeyDown(key->key(), key->modifiers()))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TMainWindowHooks::FormShow()
{
    TSettings& s = FApp.Settings;
    // Theme: applied here once the themes exist.
    const QPoint stored(s.MainLeft, s.MainTop);
    if (OnDesktop(stored))
        FMain->move(stored);
    if (s.ShowTrackList && FToolWindows.size() > 0)
        FToolWindows.at(0)->show();
    if (s.ShowMixer && FToolWindows.size() > 4)
        FToolWindows.at(4)->show();
    FTimer1.setInterval(s.TimerInterval);
    FTimer1.start();
    FApp.FormShow();

    if (s.Language == 1 && !FApp.GameNamesLoaded)
        QMessageBox::warning(FMain, QStringLiteral("OstrelM1 Warning"), FApp.OldGameNamesText());
    if (!FApp.SettingsLoad.Error.isEmpty())
        QMessageBox::warning(FMain, ApplicationTitle, FApp.SettingsLoad.Error);
    if (!FApp.SettingsLoad.Warnings.isEmpty())
        QMessageBox::warning(FMain, ApplicationTitle,
                             SettingsWarningText(FApp.SettingsPath(), FApp.SettingsLoad.Warnings));
}

void TMainWindowHooks::StoreWindowGeometry()
{
    TSettings& s = FApp.Settings;
    s.MainLeft = FMain->x();
    s.MainTop = FMain->y();
    if (FToolWindows.size() > 0) {
        const QWidget* list = FToolWindows.at(0);
        s.ListLeft = list->x();
        s.ListTop = list->y();
        s.ListWidth = To96(list->width(), list);
        s.ListHeight = To96(list->height(), list);
    }
    if (FToolWindows.size() > 4) {
        s.MixLeft = FToolWindows.at(4)->x();
        s.MixTop = FToolWindows.at(4)->y();
    }
}

void TMainWindowHooks::Timer1Timer()
{
    if (FCore)
        FCore->PlayTimer.Timer1Timer();
}

void TMainWindowHooks::ModifyTrayIcon(const QString& tip)
{
    // The notification-area icon shows it once the tray exists.
    FTrayTip = tip;
}

void TMainWindowHooks::ProcessMessages() { QCoreApplication::processEvents(); }

void TMainWindowHooks::SetTransportEnabled(bool enabled)
{
    // The transport buttons follow this once the main window has them.
    FTransportEnabled = enabled;
}

void TMainWindowHooks::StartTimer1() { FTimer1.start(); }

void TMainWindowHooks::ShowCoreError(const QString& text)
{
    QMessageBox::critical(FMain, CoreErrorCaption, text);
}

void TMainWindowHooks::CloseMainWindow() { FMain->close(); }

void TMainWindowHooks::MinimizeApplication() { FMain->showMinimized(); }

void TMainWindowHooks::ChangeVolume(int)
{
    // The output volume knob comes with the main window's controls.
}

void TMainWindowHooks::Load()
{
    // Loading a game comes with the ROM Browser.
}

void TMainWindowHooks::FormClose()
{
    FTimer1.stop();
    StoreWindowGeometry();
    QString error;
    if (!FApp.BeginClose(&error))
        QMessageBox::critical(FMain, ApplicationTitle, SettingsSaveErrorText(FApp.SettingsPath(), error));
    FApp.FinishClose();
    QCoreApplication::quit();
}
