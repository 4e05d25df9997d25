// TOwnPlacements: the window moves the program makes itself, told apart from the window manager's.
#include "TOwnPlacements.h"

#include <algorithm>

void TOwnPlacements::Placed(const QWidget* window, QPoint position)
{
    std::deque<QPoint>& recent = FRecent[window];
    recent.push_back(position);
    if (recent.size() > Remembered)
        recent.pop_front();
}

bool TOwnPlacements::IsOurs(const QWidget* window, QPoint position) const
{
    const auto found = FRecent.find(window);
    return found != FRecent.end() && std::ranges::find(found->second, position) != found->second.end();
}
