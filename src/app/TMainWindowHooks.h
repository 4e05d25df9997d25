// TMainWindowHooks: connects the main window's show and close events and its Ctrl+Q key to the
// application object's start-up and shutdown sequences.
#pragma once

#include <QObject>
#include <QWidget>

class TOstrelApp;

class TMainWindowHooks : public QObject
{
    Q_OBJECT

public:
    TMainWindowHooks(QWidget* mainWindow, TOstrelApp& app, QList<QWidget*> toolWindows);

    // Geometry of the main window when it is created, for the settings' defaults.
    static struct TMainGeometry GeometryOf(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void StoreWindowGeometry();

    QWidget* FMain;
    TOstrelApp& FApp;
    QList<QWidget*> FToolWindows; // Track List, ROM Browser, Options, ROM Information, Mixer
    bool FShown = false;
    bool FClosed = false;
};
