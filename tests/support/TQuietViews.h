// TQuietViews: every view the player logic talks to, answering quietly, for tests and benchmarks
// that look only at the player's state or the engine.
#pragma once

#include "TPlayerDisplay.h"
#include "TPlayerWindow.h"
#include "TTrackListPanel.h"

class TQuietViews : public TPlayerWindow, public TTrackListPanel, public TPlayerDisplay
{
public:
    void ModifyTrayIcon(const QString&) override {}
    void ProcessMessages() override {}
    void SetTransportEnabled(bool enabled) override { PlayEnabled = enabled; }
    bool IsPlayEnabled() const override { return PlayEnabled; }
    void StartTimer1() override {}
    void ShowCoreError(const QString&) override {}
    void CloseMainWindow() override {}
    void MinimizeApplication() override {}
    void ChangeVolume(int) override {}
    void ShowWavLogging(bool) override {}
    void MakeVisible(int) override {}
    void RepaintList() override {}
    void SetGainLabel(const QString&) override {}
    void ShowWarning(const QString&) override {}
    bool IsWindowVisible() const override { return true; }
    void FocusList() override {}
    void PlaySelectedEntry() override {}
    void ShowWindow() override {}
    void CloseWindow() override {}
    void RestartSongRow() override {}
    void StepMeter() override {}
    void DrawDisplay(bool) override {}

    bool PlayEnabled = true;
};
