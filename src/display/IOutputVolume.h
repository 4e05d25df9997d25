// IOutputVolume: the program's own output volume in the system.
#pragma once

#include <functional>

// Called on the GUI thread; neither call waits for the system.
class IOutputVolume
{
public:
    virtual ~IOutputVolume() = default;
    // Both channels to volume, 0..65535.
    virtual void SetOutputVolume(int volume) = 0;
    // Asks for the volume; onRead gets the left channel, 0..65535, later on the GUI thread. When
    // the system does not answer, onRead is never called.
    virtual void ReadOutputVolume(std::function<void(int)> onRead) = 0;
};
