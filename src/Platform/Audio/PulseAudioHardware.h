#pragma once

#include "AudioHardware.h"
#include "Scheduler.h"
#include "WorkerThread.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// PulseAudio's sinks as audio outputs (PipeWire serves the same API). Each sink is a device with
// its sink index as identifier, its description as name, one volume control per channel (levels
// as a fraction of the normal volume) and one mute switch on the main element. Requests are
// answered synchronously through a threaded main loop, each within requestTimeLimit (a server that
// outlives it counts as lost); change events come back on the main thread through a
// WorkerThread::Home, dropped once the hardware went. Connecting never waits:
// until the server answers (within connectTimeLimit) every read answers nothing and every write
// fails. A server that is not there yet, never answers, or ends or restarts, is tried again after
// a growing pause (1 s doubling to 30 s); every change of the connection is a system change.
class PulseAudioHardware final : public AudioHardware {
    Q_OBJECT
public:
    explicit PulseAudioHardware(Scheduler &scheduler, QObject *parent = nullptr);
    ~PulseAudioHardware() override;

    // Connected and following the server's changes.
    bool isConnected() const;
    // A lost or missing server is to be tried again.
    bool isRetryPending() const { return m_retry.isActive(); }

    static constexpr Duration firstRetryDelay = std::chrono::seconds(1);
    static constexpr Duration longestRetryDelay = std::chrono::seconds(30);
    static constexpr Duration connectTimeLimit = std::chrono::seconds(5);
    static constexpr Duration requestTimeLimit = std::chrono::milliseconds(250);

    std::optional<quint32> defaultOutputDevice() const override;
    bool setDefaultOutputDevice(quint32 device) override;
    std::optional<QList<quint32>> devices() const override;
    bool isOutput(quint32 device) const override;
    std::optional<QString> name(quint32 device) const override;
    bool hasVolume(quint32 device, int element) const override;
    std::optional<float> volume(quint32 device, int element) const override;
    bool isVolumeSettable(quint32 device, int element) const override;
    bool setVolume(quint32 device, int element, float level) override;
    std::optional<int> channelCount(quint32 device) const override;
    bool hasMute(quint32 device, int element) const override;
    bool isMuteSettable(quint32 device, int element) const override;
    bool setMuted(quint32 device, int element, bool muted) override;

    struct Connection;

private:
    // Replaces the connection by a new one; on failure the next try is scheduled.
    void connectToServer();
    void connectionReady(quint64 generation);
    void connectionFailed(quint64 generation);
    void connectionLost(quint64 generation);
    void scheduleRetry();

    Scheduler &m_scheduler;
    // The way home from PulseAudio's loop thread; given no work, it starts no thread.
    WorkerThread m_loopNews{QStringLiteral("PulseAudio outputs")};
    std::unique_ptr<Connection> m_connection;
    quint64 m_generation = 0;
    ScheduledTask m_retry;
    ScheduledTask m_connectLimit;
    bool m_ready = false;
    Duration m_retryDelay = firstRetryDelay;
};
