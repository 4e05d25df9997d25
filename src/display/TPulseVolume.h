// TPulseVolume: the program's own playback volume in the desktop's sound server.
#pragma once

#include "IOutputVolume.h"

#include <QObject>

#include <memory>

// The volume of this process's playback streams (the sink inputs whose application.process.id is
// ours), through libpulse, which PulseAudio and PipeWire both answer. The connection and every
// request run on libpulse's own thread; answers come back to the GUI thread queued. Without a
// server, or with no stream of ours, reads never answer and sets are dropped, silently.
class TPulseVolume : public QObject, public IOutputVolume
{
    Q_OBJECT

public:
    // Starts connecting at once, in the background.
    explicit TPulseVolume(QObject* parent = nullptr);
    ~TPulseVolume() override;

    void SetOutputVolume(int volume) override;
    void ReadOutputVolume(std::function<void(int)> onRead) override;
    // True once the server has been found missing or lost: from then on nothing is read or set.
    bool ServerGone() const;

    // A read whose answer has not come within this many milliseconds is given up.
    static constexpr int ReadTimeoutMs = 1000;

    struct TPulse;

private:
    std::unique_ptr<TPulse> F;
};
