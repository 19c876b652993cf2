#include "PulseAudioCallInputs.h"

#include "PulseAudioConnection.h"

#include <QHash>
#include <QSet>

struct PulseAudioCallInputs::Connection {
    explicit Connection(std::chrono::milliseconds timeLimit)
        : server(timeLimit)
    {
    }

    // Called with the loop locked, on its thread; declared first, so that it outlives the loop.
    std::function<void()> changed;
    PulseAudioConnection server;

    static void subscriptionEvent(pa_context *, pa_subscription_event_type_t, uint32_t, void *userdata)
    {
        auto *connection = static_cast<Connection *>(userdata);
        if (connection->changed)
            connection->changed();
    }

    struct Query {
        Connection *connection;
        QList<CallInputDevice> devices;
        QList<uint32_t> sourceIndexes;
        QSet<uint32_t> recorded;
        QList<CallRecordingClient> recorders;
        QString defaultSource;
        std::optional<bool> muted;
        bool succeeded = false;
    };

    static void signal(Query *query) { query->connection->server.signal(); }

    static void sourceCallback(pa_context *, const pa_source_info *info, int eol, void *userdata)
    {
        auto *query = static_cast<Query *>(userdata);
        if (eol == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX) {
            query->devices.append(CallInputDevice{QString::fromUtf8(info->description ? info->description : info->name),
                                                  int(info->channel_map.channels), false});
            query->sourceIndexes.append(info->index);
            query->muted = info->mute != 0;
        }
        if (eol != 0)
            signal(query);
    }

    static void sourceOutputCallback(pa_context *, const pa_source_output_info *info, int eol, void *userdata)
    {
        auto *query = static_cast<Query *>(userdata);
        if (eol == 0 && info && !info->corked) {
            query->recorded.insert(info->source);
            CallRecordingClient client;
            if (const char *pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))
                client.pid = QByteArray(pid).toLongLong();
            if (const char *binary = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY))
                client.binary = QString::fromUtf8(binary);
            query->recorders.append(client);
        }
        if (eol != 0)
            signal(query);
    }

    static void serverCallback(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *query = static_cast<Query *>(userdata);
        if (info && info->default_source_name)
            query->defaultSource = QString::fromUtf8(info->default_source_name);
        signal(query);
    }

    static void successCallback(pa_context *, int success, void *userdata)
    {
        auto *query = static_cast<Query *>(userdata);
        query->succeeded = success != 0;
        signal(query);
    }

    // The default source's name; empty without one.
    QString defaultSourceLocked()
    {
        Query query{this};
        if (!server.finish(pa_context_get_server_info(server.context(), &serverCallback, &query)))
            return {};
        return query.defaultSource;
    }
};

PulseAudioCallInputs::PulseAudioCallInputs(std::chrono::milliseconds timeLimit)
    : m_connection(std::make_unique<Connection>(timeLimit))
{
    Connection *connection = m_connection.get();
    connection->server.onLost([connection] {
        if (connection->changed)
            connection->changed();
    });
    m_connection->server.connect("Brimlet calls");
}

PulseAudioCallInputs::~PulseAudioCallInputs() = default;

bool PulseAudioCallInputs::isConnected() const
{
    return m_connection->server.ready();
}

std::optional<QList<CallInputDevice>> PulseAudioCallInputs::inputs()
{
    Connection &c = *m_connection;
    PulseAudioConnection::Lock lock(c.server);
    if (!c.server.ready())
        return std::nullopt;
    Connection::Query sources{&c};
    Connection::Query outputs{&c};
    if (!c.server.finish(pa_context_get_source_info_list(c.server.context(), &Connection::sourceCallback, &sources))
        || !c.server.finish(
            pa_context_get_source_output_info_list(c.server.context(), &Connection::sourceOutputCallback, &outputs)))
        return std::nullopt;
    for (qsizetype i = 0; i < sources.devices.size(); ++i)
        sources.devices[i].inUse = outputs.recorded.contains(sources.sourceIndexes.at(i));
    return sources.devices;
}

std::optional<bool> PulseAudioCallInputs::defaultInputMuted()
{
    Connection &c = *m_connection;
    PulseAudioConnection::Lock lock(c.server);
    if (!c.server.ready())
        return std::nullopt;
    const QByteArray name = c.defaultSourceLocked().toUtf8();
    Connection::Query query{&c};
    if (name.isEmpty()
        || !c.server.finish(pa_context_get_source_info_by_name(c.server.context(), name.constData(),
                                                               &Connection::sourceCallback, &query)))
        return std::nullopt;
    return query.muted;
}

bool PulseAudioCallInputs::setDefaultInputMuted(bool muted)
{
    Connection &c = *m_connection;
    PulseAudioConnection::Lock lock(c.server);
    if (!c.server.ready())
        return false;
    const QByteArray name = c.defaultSourceLocked().toUtf8();
    Connection::Query query{&c};
    return !name.isEmpty()
        && c.server.finish(pa_context_set_source_mute_by_name(c.server.context(), name.constData(), muted ? 1 : 0,
                                                              &Connection::successCallback, &query))
        && query.succeeded;
}

std::optional<QList<CallRecordingClient>> PulseAudioCallInputs::recordingClients()
{
    Connection &c = *m_connection;
    PulseAudioConnection::Lock lock(c.server);
    if (!c.server.ready())
        return std::nullopt;
    Connection::Query outputs{&c};
    if (!c.server.finish(
            pa_context_get_source_output_info_list(c.server.context(), &Connection::sourceOutputCallback, &outputs)))
        return std::nullopt;
    return outputs.recorders;
}

bool PulseAudioCallInputs::watchChanges(std::function<void()> changed)
{
    Connection &c = *m_connection;
    PulseAudioConnection::Lock lock(c.server);
    if (!c.server.ready())
        return false;
    c.changed = std::move(changed);
    pa_context_set_subscribe_callback(c.server.context(), &Connection::subscriptionEvent, &c);
    Connection::Query query{&c};
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT
                                             | PA_SUBSCRIPTION_MASK_SERVER);
    return c.server.finish(pa_context_subscribe(c.server.context(), mask, &Connection::successCallback, &query))
        && query.succeeded;
}
