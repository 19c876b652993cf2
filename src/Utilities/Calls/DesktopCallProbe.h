#pragma once

#include "CallProbe.h"
#include "RunningProcessList.h"

#include <QHash>
#include <QThread>

#include <functional>
#include <memory>

class PulseAudioCallInputs;
class RunningProcessList;
class X11CallWindows;

// The desktop's microphones (PulseAudio), running call applications and browsers (the process
// list) and, where given, window titles and hang-up keystrokes, read one request at a time on a
// worker thread of its own.
class DesktopCallProbe final : public CallProbe {
public:
    struct Services {
        RunningProcessList &processes;
        // Window titles and hang-up keystrokes on this X display (empty: $DISPLAY); none
        // without an X display.
        bool useWindows = true;
        QByteArray displayName = {};
    };

    explicit DesktopCallProbe(Services services);
    ~DesktopCallProbe() override;

    void read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done) override;
    void setInputMuted(bool muted, QObject *context, std::function<void(bool)> done) override;
    void sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done) override;
    // The sound server's subscription: sources and recording streams appearing, changing or ending.
    void watchChanges(QObject *context, std::function<void()> changed) override;

    // The running known call applications and browsers, by executable name, in process order.
    static QStringList runningAppIds(const QList<RunningProcess> &processes);
    // The known call applications and browsers among the recording clients, by program, else by process.
    static QStringList recordingAppIds(const QList<CallRecordingClient> &clients, const QHash<qint64, QString> &appOfPid);
    // The meeting tabs of the browsers that record, from their windows' titles.
    static void addBrowserTabs(CallSnapshot &snapshot);

private:
    template <typename Result>
    void submit(std::function<Result()> work, QObject *context, std::function<void(Result)> done);
    PulseAudioCallInputs &audio();
    X11CallWindows *x11();

    Services m_services;
    // Made and used on the worker thread.
    std::unique_ptr<PulseAudioCallInputs> m_audio;
    // Whom to tell of the sound server's changes, and whether m_audio's subscription stands.
    std::function<void()> m_changed;
    bool m_watching = false;
    int m_failedConnects = 0;
    int m_requestsBeforeRetry = 0;
    std::unique_ptr<X11CallWindows> m_windows;
    QThread m_thread;
    QObject *m_worker;
};
