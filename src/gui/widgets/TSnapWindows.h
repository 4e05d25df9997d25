// TSnapWindows: the windows that snap to each other and what decides their attachment.
#pragma once

#include <functional>
#include <vector>

class QWidget;

struct TSnapWindows
{
    QWidget* Main = nullptr;
    QWidget* TrackList = nullptr;
    QWidget* Mixer = nullptr;
    // Every window of the program in the order of its creation: the order snap targets are tried.
    std::vector<QWidget*> Order;
    // The ATTACH_WINDOW setting, read at the start of each drag of the main window.
    std::function<bool()> AttachWindow;
    // True while the windows are being created: the main window then carries nothing along.
    std::function<bool()> CreatingForms;
};
