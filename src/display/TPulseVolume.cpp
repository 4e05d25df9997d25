// TPulseVolume: setting and reading our sink inputs' volume on libpulse's threaded main loop.
#include "TPulseVolume.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <pulse/pulseaudio.h>

#include <unistd.h>

namespace {

constexpr int MaxVolume = 65535;

pa_volume_t ToPulse(int volume)
{
    return pa_volume_t((qint64(volume) * PA_VOLUME_NORM + MaxVolume / 2) / MaxVolume);
}

int FromPulse(pa_volume_t volume)
{
    // Above 100 % (the server may amplify) the wedge shows its end.
    return int(
        std::min<qint64>(MaxVolume, (qint64(volume) * MaxVolume + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM));
}

} // namespace

// Everything below is touched with the main loop's lock held, either by the GUI thread or by
// libpulse's thread inside its callbacks.
struct TPulseVolume::TPulse
{
    TPulseVolume* Owner = nullptr;
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    QByteArray ProcessId = QByteArray::number(qint64(::getpid()));
    bool Ready = false;
    bool Failed = false;

    // The last volume asked for; -1 none yet. New streams of ours get it too.
    int Wanted = -1;
    bool SetRunning = false;
    bool SetAgain = false;

    // Reads waiting for the connection or for their answer.
    struct TRead
    {
        std::function<void(int)> OnRead;
        QDeadlineTimer Deadline;
        bool Answered = false;
    };
    std::vector<std::shared_ptr<TRead>> WaitingReads;

    bool IsOurs(const pa_sink_input_info* info) const
    {
        const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        return pid && ProcessId == pid;
    }

    void ApplyTo(const pa_sink_input_info* info)
    {
        pa_cvolume volume;
        pa_cvolume_set(&volume, info->volume.channels, ToPulse(Wanted));
        pa_operation* op = pa_context_set_sink_input_volume(Context, info->index, &volume, nullptr, nullptr);
        if (op)
            pa_operation_unref(op);
    }

    void StartSet()
    {
        if (!Ready || Wanted < 0)
            return;
        if (SetRunning) {
            SetAgain = true; // the running pass may have read the old value: one more after it
            return;
        }
        SetRunning = true;
        SetAgain = false;
        pa_operation* op = pa_context_get_sink_input_info_list(Context, &TPulse::OnSetList, this);
        if (op)
            pa_operation_unref(op);
        else
            SetRunning = false;
    }

    static void OnSetList(pa_context*, const pa_sink_input_info* info, int eol, void* user)
    {
        auto* self = static_cast<TPulse*>(user);
        if (eol == 0 && info) {
            if (self->IsOurs(info))
                self->ApplyTo(info);
            return;
        }
        self->SetRunning = false;
        if (self->SetAgain)
            self->StartSet();
    }

    // A read in libpulse's hands; the list callback frees it at the end of the list, the
    // destructor frees those the server never finished.
    struct TReadRequest
    {
        TPulse* Pulse;
        std::shared_ptr<TRead> Read;
    };
    std::vector<TReadRequest*> Requests;

    void StartRead(std::shared_ptr<TRead> read)
    {
        auto* request = new TReadRequest{this, std::move(read)};
        pa_operation* op = pa_context_get_sink_input_info_list(Context, &TPulse::OnReadList, request);
        if (!op) {
            delete request;
            return;
        }
        Requests.push_back(request);
        pa_operation_unref(op);
    }

    static void OnReadList(pa_context*, const pa_sink_input_info* info, int eol, void* user)
    {
        auto* request = static_cast<TReadRequest*>(user);
        TPulse* self = request->Pulse;
        if (eol == 0 && info) {
            // The first stream of ours answers for all of them: they are all set alike.
            if (self->IsOurs(info) && info->volume.channels > 0)
                self->Deliver(request->Read, FromPulse(info->volume.values[0]));
            return;
        }
        std::erase(self->Requests, request);
        delete request;
    }

    void Deliver(const std::shared_ptr<TRead>& read, int volume)
    {
        if (read->Answered || read->Deadline.hasExpired())
            return;
        read->Answered = true;
        // Posted to the owner: an answer still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            Owner, [read, volume] { read->OnRead(volume); }, Qt::QueuedConnection);
    }

    static void OnState(pa_context* context, void* user)
    {
        auto* self = static_cast<TPulse*>(user);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            self->Ready = true;
            pa_context_set_subscribe_callback(context, &TPulse::OnEvent, self);
            pa_operation* op =
                pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr);
            if (op)
                pa_operation_unref(op);
            self->StartSet();
            for (std::shared_ptr<TRead>& read : std::exchange(self->WaitingReads, {}))
                self->StartRead(std::move(read));
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->Ready = false;
            self->Failed = true;
            self->WaitingReads.clear();
            break;
        default:
            break;
        }
    }

    // A stream of ours that starts after the user set the volume gets that volume too.
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* user)
    {
        auto* self = static_cast<TPulse*>(user);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT ||
            (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW || self->Wanted < 0)
            return;
        pa_operation* op = pa_context_get_sink_input_info(context, index, &TPulse::OnNewInput, self);
        if (op)
            pa_operation_unref(op);
    }

    static void OnNewInput(pa_context*, const pa_sink_input_info* info, int eol, void* user)
    {
        auto* self = static_cast<TPulse*>(user);
        if (eol == 0 && info && self->IsOurs(info))
            self->ApplyTo(info);
    }
};

TPulseVolume::TPulseVolume(QObject* parent) : QObject(parent), F(std::make_unique<TPulse>())
{
    F->Owner = this;
    F->Loop = pa_threaded_mainloop_new();
    if (!F->Loop) {
        F->Failed = true;
        return;
    }
    pa_threaded_mainloop_lock(F->Loop);
    F->Context = pa_context_new(pa_threaded_mainloop_get_api(F->Loop), "Ostrel volume");
    if (F->Context) {
        pa_context_set_state_callback(F->Context, &TPulse::OnState, F.get());
        // Never start a server of our own: no server means no volume, as on a machine without sound.
        if (pa_context_connect(F->Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            F->Failed = true;
    } else {
        F->Failed = true;
    }
    pa_threaded_mainloop_unlock(F->Loop);
    if (pa_threaded_mainloop_start(F->Loop) < 0)
        F->Failed = true;
}

TPulseVolume::~TPulseVolume()
{
    if (!F->Loop)
        return;
    pa_threaded_mainloop_stop(F->Loop);
    if (F->Context) {
        pa_context_disconnect(F->Context);
        pa_context_unref(F->Context);
    }
    for (TPulse::TReadRequest* request : F->Requests)
        delete request;
    pa_threaded_mainloop_free(F->Loop);
}

void TPulseVolume::SetOutputVolume(int volume)
{
    if (!F->Loop)
        return;
    pa_threaded_mainloop_lock(F->Loop);
    F->Wanted = std::clamp(volume, 0, MaxVolume);
    F->StartSet();
    pa_threaded_mainloop_unlock(F->Loop);
}

bool TPulseVolume::ServerGone() const
{
    if (!F->Loop)
        return true;
    pa_threaded_mainloop_lock(F->Loop);
    const bool gone = F->Failed;
    pa_threaded_mainloop_unlock(F->Loop);
    return gone;
}

void TPulseVolume::ReadOutputVolume(std::function<void(int)> onRead)
{
    if (!F->Loop)
        return;
    auto read = std::make_shared<TPulse::TRead>();
    read->OnRead = std::move(onRead);
    read->Deadline = QDeadlineTimer(ReadTimeoutMs);
    pa_threaded_mainloop_lock(F->Loop);
    if (F->Ready)
        F->StartRead(std::move(read));
    else if (!F->Failed)
        F->WaitingReads.push_back(std::move(read));
    pa_threaded_mainloop_unlock(F->Loop);
}
