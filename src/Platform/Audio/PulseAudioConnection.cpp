#include "PulseAudioConnection.h"

#include <utility>

namespace {

void wake(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
}

} // namespace

void PulseAudioConnection::stateChanged(pa_context *context, void *userdata)
{
    auto *connection = static_cast<PulseAudioConnection *>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        connection->m_wasReady = true;
        if (connection->m_ready)
            connection->m_ready();
    } else if (!PA_CONTEXT_IS_GOOD(state) && connection->m_wasReady) {
        connection->m_wasReady = false;
        if (connection->m_lost)
            connection->m_lost();
    } else if (!PA_CONTEXT_IS_GOOD(state) && connection->m_failed) {
        // Reported once: a failed context stays failed.
        std::exchange(connection->m_failed, nullptr)();
    }
    pa_threaded_mainloop_signal(connection->m_loop, 0);
}

PulseAudioConnection::PulseAudioConnection(std::optional<std::chrono::milliseconds> timeLimit)
{
    if (timeLimit)
        m_timeLimit = pa_usec_t(timeLimit->count()) * PA_USEC_PER_MSEC;
}

PulseAudioConnection::~PulseAudioConnection()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        // Ending on purpose is no loss to report.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

bool PulseAudioConnection::ready() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

std::optional<pa_usec_t> PulseAudioConnection::deadline() const
{
    if (!m_timeLimit)
        return std::nullopt;
    return pa_rtclock_now() + *m_timeLimit;
}

pa_time_event *PulseAudioConnection::alarmAt(std::optional<pa_usec_t> deadline)
{
    return deadline ? pa_context_rttime_new(m_context, *deadline, &wake, m_loop) : nullptr;
}

void PulseAudioConnection::freeAlarm(pa_time_event *alarm)
{
    if (alarm)
        pa_threaded_mainloop_get_api(m_loop)->time_free(alarm);
}

bool PulseAudioConnection::connect(const char *clientName)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseAudioConnection::stateChanged, this);
    Lock lock(*this);
    if (pa_threaded_mainloop_start(m_loop) < 0
        || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    const std::optional<pa_usec_t> until = deadline();
    pa_time_event *alarm = alarmAt(until);
    bool connected = false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            connected = true;
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || (until && pa_rtclock_now() >= *until))
            break;
        pa_threaded_mainloop_wait(m_loop);
    }
    freeAlarm(alarm);
    return connected;
}

bool PulseAudioConnection::begin(const char *clientName)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseAudioConnection::stateChanged, this);
    Lock lock(*this);
    return pa_threaded_mainloop_start(m_loop) >= 0
        && pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseAudioConnection::finish(pa_operation *operation)
{
    if (!operation)
        return false;
    const std::optional<pa_usec_t> until = deadline();
    pa_time_event *alarm = alarmAt(until);
    bool done = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!ready() || (until && pa_rtclock_now() >= *until)) {
            pa_operation_cancel(operation);
            done = false;
            if (m_dropOnTimeout && ready())
                pa_context_disconnect(m_context);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    freeAlarm(alarm);
    done = done && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

PulseAudioConnection::Lock::Lock(PulseAudioConnection &connection)
    : m_loop(connection.m_loop)
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

PulseAudioConnection::Lock::~Lock()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}
