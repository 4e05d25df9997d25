// TOptionsWindowsLog: a recording stand-in for the windows that confirming the Options dialog acts on.
#pragma once

#include "TOptionsWindows.h"

#include <QString>
#include <QStringList>

class TOptionsWindowsLog : public TOptionsWindows
{
public:
    void SetNormalize(bool on) override { Calls << QStringLiteral("SetNormalize %1").arg(on); }
    void SetHexNumber(bool on) override { Calls << QStringLiteral("SetHexNumber %1").arg(on); }
    void StopScrolling() override { Calls << QStringLiteral("StopScrolling"); }
    bool TrayIconShown() const override { return TrayShown; }
    void DeleteTrayIcon() override
    {
        Calls << QStringLiteral("DeleteTrayIcon");
        TrayShown = false;
    }
    void SetTimerInterval(int ms) override { Calls << QStringLiteral("SetTimerInterval %1").arg(ms); }
    void ShowRestartNotice(const QString& text) override
    {
        Calls << QStringLiteral("ShowRestartNotice");
        Notices << text;
    }
    // Kept apart from Calls, which list what OK changes in the other windows.
    void SaveConfirmedSettings() override { ++Saves; }

    // The calls that depend on what changed (the timer interval is set on every OK).
    QStringList Changes() const
    {
        QStringList changes = Calls;
        changes.removeIf(
            [](const QString& call) { return call.startsWith(QLatin1String("SetTimerInterval")); });
        return changes;
    }

    QStringList Calls;
    QStringList Notices;
    bool TrayShown = false;
    int Saves = 0;
};
