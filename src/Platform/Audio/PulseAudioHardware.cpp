#include "PulseAudioHardware.h"

#include "PulseAudioConnection.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Requests from the main thread take the loop's lock and wait for the answer, never longer than
// the request limit: a server that outlives it is dropped and tried again like a lost one.
struct PulseAudioHardware::Connection {
    Connection(PulseAudioHardware *owner, WorkerThread::Home home)
        : owner(owner)
        , home(std::move(home))
    {
        server.dropWhenRequestsTimeOut();
    }

    // Copied into what the loop's thread hands home, and used only there, where `home` has
    // checked that it is still there.
    PulseAudioHardware *owner;
    WorkerThread::Home home;
    // Last, so that its loop has stopped before the way home goes.
    PulseAudioConnection server{std::chrono::duration_cast<std::chrono::milliseconds>(requestTimeLimit)};

    bool ready() const { return server.ready(); }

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
            query->connection->server.signal();
    }

    // Every sink, in the server's order; nothing when not connected or the answer broke off.
    std::optional<QList<SinkSnapshot>> sinks()
    {
        PulseAudioConnection::Lock lock(server);
        if (!ready())
            return std::nullopt;
        SinkQuery query{this, {}};
        if (!server.finish(pa_context_get_sink_info_list(server.context(), &sinkCallback, &query)))
            return std::nullopt;
        return query.sinks;
    }

    std::optional<SinkSnapshot> sink(quint32 device)
    {
        PulseAudioConnection::Lock lock(server);
        if (!ready() || device == 0)
            return std::nullopt;
        SinkQuery query{this, {}};
        server.finish(pa_context_get_sink_info_by_index(server.context(), indexOf(device), &sinkCallback, &query));
        if (query.sinks.isEmpty())
            return std::nullopt;
        return query.sinks.first();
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
        query->connection->server.signal();
    }

    std::optional<QString> defaultSinkName()
    {
        PulseAudioConnection::Lock lock(server);
        ServerQuery query{this, {}};
        if (ready())
            server.finish(pa_context_get_server_info(server.context(), &serverCallback, &query));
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
        outcome->connection->server.signal();
    }

    // Runs one write request and answers whether the server accepted it.
    template <typename Start>
    bool write(Start start)
    {
        PulseAudioConnection::Lock lock(server);
        Outcome outcome{this};
        if (ready())
            server.finish(start(server.context(), &successCallback, &outcome));
        return outcome.succeeded;
    }

    // Runs on PulseAudio's thread: only hands the news home.
    static void subscriptionCallback(pa_context *, pa_subscription_event_type_t type, uint32_t index, void *userdata)
    {
        const auto *connection = static_cast<const Connection *>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        const bool system = facility == PA_SUBSCRIPTION_EVENT_SERVER
                            || (facility == PA_SUBSCRIPTION_EVENT_SINK && kind != PA_SUBSCRIPTION_EVENT_CHANGE);
        connection->home.post([owner = connection->owner, system, index] {
            if (system)
                Q_EMIT owner->systemChanged();
            else
                Q_EMIT owner->deviceChanged(deviceOf(index));
        });
    }

    // Begins connecting; the main thread hears of the outcome. Nothing here waits for the server.
    bool begin(quint64 generation)
    {
        // On the loop's thread: each only hands the news home.
        const auto tell = [this, generation](void (PulseAudioHardware::*step)(quint64)) {
            return [home = home, owner = owner, generation, step] {
                home.post([owner, generation, step] { (owner->*step)(generation); });
            };
        };
        server.onReady(tell(&PulseAudioHardware::connectionReady));
        server.onFailed(tell(&PulseAudioHardware::connectionFailed));
        server.onLost(tell(&PulseAudioHardware::connectionLost));
        return server.begin("Brimlet");
    }

    void subscribe()
    {
        PulseAudioConnection::Lock lock(server);
        pa_context_set_subscribe_callback(server.context(), &subscriptionCallback, this);
        Outcome outcome{this};
        server.finish(pa_context_subscribe(server.context(),
                                           pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                                           &successCallback, &outcome));
    }
};

PulseAudioHardware::PulseAudioHardware(Scheduler &scheduler, QObject *parent)
    : AudioHardware(parent)
    , m_scheduler(scheduler)
{
    connectToServer();
}

PulseAudioHardware::~PulseAudioHardware() = default;

void PulseAudioHardware::connectToServer()
{
    m_ready = false;
    // A broken context cannot connect again: every try has a connection of its own.
    m_connection.reset();
    m_connection = std::make_unique<Connection>(this, m_loopNews.home(this));
    const quint64 generation = ++m_generation;
    if (!m_connection->begin(generation)) {
        scheduleRetry();
        return;
    }
    // A server that accepts and never answers is given up like a missing one.
    m_connectLimit = m_scheduler.after(connectTimeLimit, [this, generation] {
        if (generation == m_generation && !isConnected())
            connectionFailed(generation);
    });
}

void PulseAudioHardware::connectionReady(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_connectLimit.cancel();
    m_connection->subscribe();
    m_ready = true;
    m_retry.cancel();
    m_retryDelay = firstRetryDelay;
    Q_EMIT systemChanged();
}

void PulseAudioHardware::connectionFailed(quint64 generation)
{
    if (generation != m_generation || m_retry.isActive())
        return;
    m_connectLimit.cancel();
    m_ready = false;
    // A new generation: nothing more of this try counts.
    ++m_generation;
    scheduleRetry();
}

void PulseAudioHardware::connectionLost(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_ready = false;
    ++m_generation;
    m_retryDelay = firstRetryDelay;
    scheduleRetry();
    // The outputs are gone until the server is back.
    Q_EMIT systemChanged();
}

void PulseAudioHardware::scheduleRetry()
{
    const Duration delay = m_retryDelay;
    m_retryDelay = std::min<Duration>(m_retryDelay * 2, longestRetryDelay);
    m_retry = m_scheduler.after(delay, [this] { connectToServer(); });
}

bool PulseAudioHardware::isConnected() const
{
    return m_ready && m_connection->ready();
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
