// TFileKeeper: keeps the program's files up to date while it runs: the windows' places go into the
// settings, and the settings, the ROM status and the mixer file are written when they changed.
#pragma once

#include "TForms.h"

#include <QObject>
#include <QTimer>

class TOstrelApp;

class TFileKeeper : public QObject
{
    Q_OBJECT

public:
    TFileKeeper(TOstrelApp& app, const TForms& forms);

    // The periodic check, from the first showing to the end.
    void Start();
    void Stop();
    // The windows' places and the browser's and Track List's own settings into the settings.
    void StoreWindowGeometry();
    // OK in the Options dialog: the settings are written as soon as the dialog has closed.
    void SaveConfirmedSettings();

private:
    void KeepFiles();

    TOstrelApp& FApp;
    TForms FForms;
    QTimer FKeepFilesTimer;
};
