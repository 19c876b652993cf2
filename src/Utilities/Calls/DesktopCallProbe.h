#pragma once

#include "CallProbe.h"

#include <QThread>

#include <functional>
#include <memory>

class PulseAudioCallInputs;
class RunningProcessList;

// The desktop's microphones (PulseAudio), running call applications and browsers (the process
// list) and, where given, window titles and hang-up keystrokes, read one request at a time on a
// worker thread of its own.
class DesktopCallProbe final : public CallProbe {
public:
    struct Services {
        RunningProcessList &processes;
        // Top-level windows with their titles; none where the desktop does not list them.
        std::function<QList<CallWindow>()> windows;
        std::function<QString()> frontmostAppId;
        std::function<bool(const CallHangUpTarget &)> sendHangUp;
    };

    explicit DesktopCallProbe(Services services);
    ~DesktopCallProbe() override;

    void read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done) override;
    void setInputMuted(bool muted, QObject *context, std::function<void(bool)> done) override;
    void sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done) override;

    // The running known call applications and browsers, by executable name, in process order.
    static QStringList runningAppIds(const RunningProcessList &processes);

private:
    template <typename Result>
    void submit(std::function<Result()> work, QObject *context, std::function<void(Result)> done);
    PulseAudioCallInputs &audio();

    Services m_services;
    std::unique_ptr<PulseAudioCallInputs> m_audio;  // made and used on the worker thread
    QThread m_thread;
    QObject *m_worker;
};
