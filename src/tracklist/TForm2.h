// TForm2: the Track List window.
#pragma once

#include "TTrackListPanel.h"

#include <QWidget>

class TForm2 : public QWidget, public TTrackListPanel
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* owner);

    // What the player asks of the window. The list, its labels and its selection come with the
    // window's own contents; until then only showing and closing act.
    void MakeVisible(int index) override;
    void RepaintList() override;
    void SetGainLabel(const QString& text) override;
    void ShowWarning(const QString& text) override;
    bool IsWindowVisible() const override;
    void FocusList() override;
    void PlaySelectedEntry() override;
    void ShowWindow() override;
    void CloseWindow() override;
};
