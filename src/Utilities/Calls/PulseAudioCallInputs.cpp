#include "PulseAudioCallInputs.h"

#include <pulse/pulseaudio.h>

#include <QHash>
#include <QSet>

struct PulseAudioCallInputs::Connection {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_usec_t timeLimit = 0;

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

    static void wake(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
    }

    // Waits, with the loop locked, until the operation ends or the time limit passes; a late
    // operation is cancelled and counts as failed.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        const pa_usec_t deadline = pa_rtclock_now() + timeLimit;
        pa_time_event *alarm = pa_context_rttime_new(context, deadline, &wake, loop);
        bool done = true;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (!ready() || pa_rtclock_now() >= deadline) {
                pa_operation_cancel(operation);
                done = false;
                break;
            }
            pa_threaded_mainloop_wait(loop);
        }
        if (alarm)
            pa_threaded_mainloop_get_api(loop)->time_free(alarm);
        done = done && pa_operation_get_state(operation) == PA_OPERATION_DONE;
        pa_operation_unref(operation);
        return done;
    }

    struct Query {
        Connection *connection;
        QList<CallInputDevice> devices;
        QList<uint32_t> sourceIndexes;
        QSet<uint32_t> recorded;
        QString defaultSource;
        std::optional<bool> muted;
        bool succeeded = false;
    };

    static void signal(Query *query) { pa_threaded_mainloop_signal(query->connection->loop, 0); }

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
        if (eol == 0 && info && !info->corked)
            query->recorded.insert(info->source);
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

    static void stateCallback(pa_context *, void *userdata)
    {
        pa_threaded_mainloop_signal(static_cast<Connection *>(userdata)->loop, 0);
    }

    // The default source's name; empty without one.
    QString defaultSourceLocked()
    {
        Query query{this};
        if (!finish(pa_context_get_server_info(context, &serverCallback, &query)))
            return {};
        return query.defaultSource;
    }

    bool connect()
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Brimlet calls");
        if (!context)
            return false;
        pa_context_set_state_callback(context, &stateCallback, this);
        pa_threaded_mainloop_lock(loop);
        bool connected = false;
        if (pa_threaded_mainloop_start(loop) >= 0
            && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            const pa_usec_t deadline = pa_rtclock_now() + timeLimit;
            pa_time_event *alarm = pa_context_rttime_new(context, deadline, &wake, loop);
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(context);
                if (state == PA_CONTEXT_READY) {
                    connected = true;
                    break;
                }
                if (!PA_CONTEXT_IS_GOOD(state) || pa_rtclock_now() >= deadline)
                    break;
                pa_threaded_mainloop_wait(loop);
            }
            if (alarm)
                pa_threaded_mainloop_get_api(loop)->time_free(alarm);
        }
        pa_threaded_mainloop_unlock(loop);
        return connected;
    }
};

PulseAudioCallInputs::PulseAudioCallInputs(std::chrono::milliseconds timeLimit)
    : m_connection(std::make_unique<Connection>())
{
    m_connection->timeLimit = pa_usec_t(timeLimit.count()) * PA_USEC_PER_MSEC;
    m_connection->connect();
}

PulseAudioCallInputs::~PulseAudioCallInputs() = default;

bool PulseAudioCallInputs::isConnected() const
{
    return m_connection->ready();
}

std::optional<QList<CallInputDevice>> PulseAudioCallInputs::inputs()
{
    Connection &c = *m_connection;
    if (!c.loop)
        return std::nullopt;
    pa_threaded_mainloop_lock(c.loop);
    std::optional<QList<CallInputDevice>> result;
    if (c.ready()) {
        Connection::Query sources{&c};
        Connection::Query outputs{&c};
        if (c.finish(pa_context_get_source_info_list(c.context, &Connection::sourceCallback, &sources))
            && c.finish(pa_context_get_source_output_info_list(c.context, &Connection::sourceOutputCallback, &outputs))) {
            for (qsizetype i = 0; i < sources.devices.size(); ++i)
                sources.devices[i].inUse = outputs.recorded.contains(sources.sourceIndexes.at(i));
            result = sources.devices;
        }
    }
    pa_threaded_mainloop_unlock(c.loop);
    return result;
}

std::optional<bool> PulseAudioCallInputs::defaultInputMuted()
{
    Connection &c = *m_connection;
    if (!c.loop)
        return std::nullopt;
    pa_threaded_mainloop_lock(c.loop);
    std::optional<bool> result;
    if (c.ready()) {
        const QByteArray name = c.defaultSourceLocked().toUtf8();
        Connection::Query query{&c};
        if (!name.isEmpty()
            && c.finish(pa_context_get_source_info_by_name(c.context, name.constData(), &Connection::sourceCallback, &query)))
            result = query.muted;
    }
    pa_threaded_mainloop_unlock(c.loop);
    return result;
}

bool PulseAudioCallInputs::setDefaultInputMuted(bool muted)
{
    Connection &c = *m_connection;
    if (!c.loop)
        return false;
    pa_threaded_mainloop_lock(c.loop);
    bool result = false;
    if (c.ready()) {
        const QByteArray name = c.defaultSourceLocked().toUtf8();
        Connection::Query query{&c};
        if (!name.isEmpty()
            && c.finish(pa_context_set_source_mute_by_name(c.context, name.constData(), muted ? 1 : 0,
                                                           &Connection::successCallback, &query)))
            result = query.succeeded;
    }
    pa_threaded_mainloop_unlock(c.loop);
    return result;
}
