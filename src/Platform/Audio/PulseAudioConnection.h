#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <optional>

// A client of the sound server (PulseAudio, or PipeWire through the same API) running the
// library's threaded loop. Requests are started with the loop locked and waited for with
// finish(). With a time limit, neither connecting nor any one request waits longer than that;
// without one they wait while the server stays connected.
class PulseAudioConnection {
public:
    explicit PulseAudioConnection(std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection &) = delete;
    PulseAudioConnection &operator=(const PulseAudioConnection &) = delete;

    // Starts the loop and connects (never spawning a server); false when no server answers.
    bool connect(const char *clientName);
    // Starts the loop and begins connecting without waiting: onReady or onFailed tells how it
    // went. False when connecting could not even begin.
    bool begin(const char *clientName);
    // Called on the loop's thread, with the loop locked, when a connection begun with begin()
    // becomes ready, or fails before it was ever ready. Set before begin().
    void onReady(std::function<void()> ready) { m_ready = std::move(ready); }
    void onFailed(std::function<void()> failed) { m_failed = std::move(failed); }
    // A request that outlives the time limit ends the connection (reported as lost): a server
    // that stopped answering is not asked again and again, each time for the whole limit.
    void dropWhenRequestsTimeOut() { m_dropOnTimeout = true; }
    // Called on the loop's thread, with the loop locked, when a ready connection breaks (the
    // server ended or restarted); the connection is of no further use then. Set before connect().
    void onLost(std::function<void()> lost) { m_lost = std::move(lost); }
    bool ready() const;

    pa_threaded_mainloop *loop() const { return m_loop; }
    pa_context *context() const { return m_context; }

    // Waits, with the loop locked, until the operation ends; one that fails, outlives the
    // connection or the time limit is cancelled and answers false.
    bool finish(pa_operation *operation);
    // Wakes finish() from a callback on the loop's thread.
    void signal() { pa_threaded_mainloop_signal(m_loop, 0); }

    // Holds the loop's lock for a scope; nothing when the loop could not be made.
    class Lock {
    public:
        explicit Lock(PulseAudioConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

private:
    static void stateChanged(pa_context *context, void *userdata);
    std::optional<pa_usec_t> deadline() const;
    // A wake-up at the deadline so that waiting notices it passed; none without a time limit.
    pa_time_event *alarmAt(std::optional<pa_usec_t> deadline);
    void freeAlarm(pa_time_event *alarm);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::optional<pa_usec_t> m_timeLimit;
    std::function<void()> m_lost;
    std::function<void()> m_ready;
    std::function<void()> m_failed;
    bool m_wasReady = false;
    bool m_dropOnTimeout = false;
};
