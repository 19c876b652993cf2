#include "PulseAudioHardware.h"

#include <QPointer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace {

// Device identifiers are sink indexes plus one: 0 means "no device" to the volume store.
quint32 deviceOf(uint32_t index)
{
    return quint32(index) + 1;
}

uint32_t indexOf(quint32 device)
{
    return uint32_t(device - 1);
}

struct SinkSnapshot {
    quint32 index = 0;
    QString name;
    QString description;
    pa_cvolume volume{};
    bool muted = false;
};

void fillSnapshot(SinkSnapshot &snapshot, const pa_sink_info *info)
{
    snapshot.index = info->index;
    snapshot.name = QString::fromUtf8(info->name);
    snapshot.description = QString::fromUtf8(info->description ? info->description : info->name);
    snapshot.volume = info->volume;
    snapshot.muted = info->mute != 0;
}

} // namespace

// The connection runs PulseAudio's own loop on its thread; every request from the main thread
// takes the loop's lock and waits for the answer.
struct PulseAudioHardware::Connection {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    QPointer<PulseAudioHardware> owner;

    ~Connection()
    {
        if (loop)
            pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_threaded_mainloop_free(loop);
    }

    bool ready() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    // Waits, with the loop locked, until the operation has ended.
    void finish(pa_operation *operation)
    {
        if (!operation)
            return;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && ready())
            pa_threaded_mainloop_wait(loop);
        pa_operation_unref(operation);
    }

    static void signalLoop(pa_threaded_mainloop *loop) { pa_threaded_mainloop_signal(loop, 0); }

    struct SinkQuery {
        Connection *connection;
        QList<SinkSnapshot> sinks;
    };
    static void sinkCallback(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *query = static_cast<SinkQuery *>(userdata);
        if (eol == 0 && info) {
            SinkSnapshot snapshot;
            fillSnapshot(snapshot, info);
            query->sinks.append(snapshot);
        }
        if (eol != 0)
            signalLoop(query->connection->loop);
    }

    // Every sink, in the server's order; nothing when not connected.
    std::optional<QList<SinkSnapshot>> sinks()
    {
        pa_threaded_mainloop_lock(loop);
        std::optional<QList<SinkSnapshot>> result;
        if (ready()) {
            SinkQuery query{this, {}};
            pa_operation *operation = pa_context_get_sink_info_list(context, &sinkCallback, &query);
            if (operation) {
                finish(operation);
                result = query.sinks;
            }
        }
        pa_threaded_mainloop_unlock(loop);
        return result;
    }

    std::optional<SinkSnapshot> sink(quint32 device)
    {
        pa_threaded_mainloop_lock(loop);
        std::optional<SinkSnapshot> result;
        const uint32_t index = indexOf(device);
        if (ready() && device != 0) {
            SinkQuery query{this, {}};
            finish(pa_context_get_sink_info_by_index(context, index, &sinkCallback, &query));
            if (!query.sinks.isEmpty())
                result = query.sinks.first();
        }
        pa_threaded_mainloop_unlock(loop);
        return result;
    }

    struct ServerQuery {
        Connection *connection;
        std::optional<QString> defaultSink;
    };
    static void serverCallback(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *query = static_cast<ServerQuery *>(userdata);
        if (info && info->default_sink_name)
            query->defaultSink = QString::fromUtf8(info->default_sink_name);
        signalLoop(query->connection->loop);
    }

    std::optional<QString> defaultSinkName()
    {
        pa_threaded_mainloop_lock(loop);
        ServerQuery query{this, {}};
        if (ready())
            finish(pa_context_get_server_info(context, &serverCallback, &query));
        pa_threaded_mainloop_unlock(loop);
        return query.defaultSink;
    }

    struct Outcome {
        Connection *connection;
        bool succeeded = false;
    };
    static void successCallback(pa_context *, int success, void *userdata)
    {
        auto *outcome = static_cast<Outcome *>(userdata);
        outcome->succeeded = success != 0;
        signalLoop(outcome->connection->loop);
    }

    // Runs one write request and answers whether the server accepted it.
    template <typename Start>
    bool write(Start start)
    {
        pa_threaded_mainloop_lock(loop);
        Outcome outcome{this};
        if (ready())
            finish(start(context, &successCallback, &outcome));
        pa_threaded_mainloop_unlock(loop);
        return outcome.succeeded;
    }

    static void stateCallback(pa_context *, void *userdata)
    {
        signalLoop(static_cast<Connection *>(userdata)->loop);
    }

    // Runs on PulseAudio's thread: only hands the news to the main thread.
    static void subscriptionCallback(pa_context *, pa_subscription_event_type_t type, uint32_t index, void *userdata)
    {
        auto *connection = static_cast<Connection *>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        QPointer<PulseAudioHardware> owner = connection->owner;
        if (!owner)
            return;
        const bool system = facility == PA_SUBSCRIPTION_EVENT_SERVER
                            || (facility == PA_SUBSCRIPTION_EVENT_SINK && kind != PA_SUBSCRIPTION_EVENT_CHANGE);
        QMetaObject::invokeMethod(
            owner.data(),
            [owner, system, index] {
                if (!owner)
                    return;
                if (system)
                    Q_EMIT owner->systemChanged();
                else
                    Q_EMIT owner->deviceChanged(deviceOf(index));
            },
            Qt::QueuedConnection);
    }

    bool connect()
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Brimlet");
        if (!context)
            return false;
        pa_context_set_state_callback(context, &stateCallback, this);
        pa_threaded_mainloop_lock(loop);
        bool connected = false;
        if (pa_threaded_mainloop_start(loop) >= 0
            && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(context);
                if (state == PA_CONTEXT_READY) {
                    connected = true;
                    break;
                }
                if (!PA_CONTEXT_IS_GOOD(state))
                    break;
                pa_threaded_mainloop_wait(loop);
            }
        }
        if (connected) {
            pa_context_set_subscribe_callback(context, &subscriptionCallback, this);
            Outcome outcome{this};
            finish(pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                &successCallback, &outcome));
        }
        pa_threaded_mainloop_unlock(loop);
        return connected;
    }
};

PulseAudioHardware::PulseAudioHardware(QObject *parent)
    : AudioHardware(parent)
    , m_connection(std::make_unique<Connection>())
{
    m_connection->owner = this;
    m_connection->connect();
}

PulseAudioHardware::~PulseAudioHardware() = default;

bool PulseAudioHardware::isConnected() const
{
    return m_connection->ready();
}

std::optional<quint32> PulseAudioHardware::defaultOutputDevice() const
{
    const std::optional<QString> defaultName = m_connection->defaultSinkName();
    if (!defaultName)
        return std::nullopt;
    const auto sinks = m_connection->sinks();
    if (!sinks)
        return std::nullopt;
    for (const SinkSnapshot &sink : *sinks)
        if (sink.name == *defaultName)
            return deviceOf(sink.index);
    return std::nullopt;
}

bool PulseAudioHardware::setDefaultOutputDevice(quint32 device)
{
    const auto sink = m_connection->sink(device);
    if (!sink)
        return false;
    const QByteArray name = sink->name.toUtf8();
    return m_connection->write([&](pa_context *context, pa_context_success_cb_t callback, void *userdata) {
        return pa_context_set_default_sink(context, name.constData(), callback, userdata);
    });
}

std::optional<QList<quint32>> PulseAudioHardware::devices() const
{
    const auto sinks = m_connection->sinks();
    if (!sinks)
        return std::nullopt;
    QList<quint32> ids;
    for (const SinkSnapshot &sink : *sinks)
        ids.append(deviceOf(sink.index));
    return ids;
}

bool PulseAudioHardware::isOutput(quint32 device) const
{
    return m_connection->sink(device).has_value();
}

std::optional<QString> PulseAudioHardware::name(quint32 device) const
{
    const auto sink = m_connection->sink(device);
    if (!sink)
        return std::nullopt;
    return sink->description;
}

bool PulseAudioHardware::hasVolume(quint32 device, int element) const
{
    // Sinks have a level per channel and no separate main control.
    const auto sink = m_connection->sink(device);
    return sink && element >= 1 && element <= int(sink->volume.channels);
}

std::optional<float> PulseAudioHardware::volume(quint32 device, int element) const
{
    const auto sink = m_connection->sink(device);
    if (!sink || element < 1 || element > int(sink->volume.channels))
        return std::nullopt;
    return float(double(sink->volume.values[element - 1]) / double(PA_VOLUME_NORM));
}

bool PulseAudioHardware::isVolumeSettable(quint32 device, int element) const
{
    return hasVolume(device, element);
}

bool PulseAudioHardware::setVolume(quint32 device, int element, float level)
{
    auto sink = m_connection->sink(device);
    if (!sink || element < 1 || element > int(sink->volume.channels) || !std::isfinite(level))
        return false;
    pa_cvolume volume = sink->volume;
    volume.values[element - 1] = pa_volume_t(std::lround(std::clamp(level, 0.0f, 1.0f) * float(PA_VOLUME_NORM)));
    return m_connection->write([&](pa_context *context, pa_context_success_cb_t callback, void *userdata) {
        return pa_context_set_sink_volume_by_index(context, indexOf(device), &volume, callback, userdata);
    });
}

std::optional<int> PulseAudioHardware::channelCount(quint32 device) const
{
    const auto sink = m_connection->sink(device);
    if (!sink)
        return std::nullopt;
    return int(sink->volume.channels);
}

bool PulseAudioHardware::hasMute(quint32 device, int element) const
{
    return element == 0 && m_connection->sink(device).has_value();
}

bool PulseAudioHardware::isMuteSettable(quint32 device, int element) const
{
    return hasMute(device, element);
}

bool PulseAudioHardware::setMuted(quint32 device, int element, bool muted)
{
    if (element != 0)
        return false;
    return m_connection->write([&](pa_context *context, pa_context_success_cb_t callback, void *userdata) {
        return pa_context_set_sink_mute_by_index(context, indexOf(device), muted ? 1 : 0, callback, userdata);
    });
}
