// TMixerMessages: how the mixer logic tells the user that a mixer file could not be handled.
#pragma once

#include <QString>

class TMixerMessages
{
public:
    virtual ~TMixerMessages() = default;
    // One message per failed file operation; text names the file and the reason.
    virtual void ShowMixerFileError(const QString& text) = 0;
};
