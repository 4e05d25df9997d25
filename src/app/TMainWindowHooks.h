// TMainWindowHooks: the main window's part in start-up and shutdown (its show and close events),
// its display timer Timer1, its keys and what the player asks of it.
#pragma once

#include "TPlayerWindow.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

class TOstrelApp;
class TPlayerCore;

class TMainWindowHooks : public QObject, public TPlayerWindow
{
    Q_OBJECT

public:
    TMainWindowHooks(QWidget* mainWindow, TOstrelApp& app, QList<QWidget*> toolWindows);

    // The player logic, once it exists; the timer ticks and keys go to it.
    void AttachPlayer(TPlayerCore* core) { FCore = core; }

    // Geometry of the main window when it is created, for the settings' defaults.
    static struct TMainGeometry GeometryOf(QWidget* window);

    QTimer& Timer1() { return FTimer1; }
    const QString& TrayTip() const { return FTrayTip; }

    void ModifyTrayIcon(const QString& tip) override;
    void ProcessMessages() override;
    void SetTransportEnabled(bool enabled) override;
    bool IsPlayEnabled() const override { return FTransportEnabled; }
    void StartTimer1() override;
    void ShowCoreError(const QString& text) override;
    void CloseMainWindow() override;
    void MinimizeApplication() override;
    void ChangeVolume(int delta) override;
    void Load() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void StoreWindowGeometry();

    QWidget* FMain;
    TOstrelApp& FApp;
    QList<QWidget*> FToolWindows; // Track List, ROM Browser, Options, ROM Information, Mixer
    TPlayerCore* FCore = nullptr;
    QTimer FTimer1;
    QString FTrayTip;
    bool FTransportEnabled = false;
    bool FShown = false;
    bool FClosed = false;
};
