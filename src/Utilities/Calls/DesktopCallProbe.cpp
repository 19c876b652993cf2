#include "DesktopCallProbe.h"

#include "CallApps.h"
#include "PulseAudioCallInputs.h"
#include "RunningProcessList.h"
#include "X11CallWindows.h"

#include <QPointer>

#include <algorithm>

DesktopCallProbe::DesktopCallProbe(Services services)
    : m_services(std::move(services))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("call probe"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

DesktopCallProbe::~DesktopCallProbe()
{
    // The sound server connection ends on the thread that made it.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_audio.reset();
            m_windows.reset();
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

PulseAudioCallInputs &DesktopCallProbe::audio()
{
    if (m_audio && m_audio->isConnected())
        return *m_audio;
    // A server that went away is tried again at once; one that keeps failing only after 1, 2, 4
    // ... up to 32 more requests, so a machine without a sound server does not make a new client
    // (and its thread) on every poll.
    if (m_audio && m_requestsBeforeRetry > 0) {
        --m_requestsBeforeRetry;
        return *m_audio;
    }
    m_audio = std::make_unique<PulseAudioCallInputs>();
    m_watching = false;
    if (m_audio->isConnected()) {
        m_failedConnects = 0;
        // Subscribed before the request that made the connection reads: no change falls between.
        if (m_changed)
            m_watching = m_audio->watchChanges(m_changed);
    } else {
        m_requestsBeforeRetry = 1 << std::min(m_failedConnects, 5);
        ++m_failedConnects;
    }
    return *m_audio;
}

X11CallWindows *DesktopCallProbe::x11()
{
    if (!m_services.useWindows)
        return nullptr;
    if (!m_windows)
        m_windows = std::make_unique<X11CallWindows>(m_services.displayName);
    return m_windows->isOpen() ? m_windows.get() : nullptr;
}

template <typename Result>
void DesktopCallProbe::submit(std::function<Result()> work, QObject *context, std::function<void(Result)> done)
{
    QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(m_worker, [work = std::move(work), receiver, done = std::move(done)] {
        Result result = work();
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver.data(), [receiver, done, result] {
                if (receiver)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

QStringList DesktopCallProbe::runningAppIds(const QList<RunningProcess> &processes)
{
    QStringList ids;
    for (const RunningProcess &process : processes) {
        const QString id = CallApps::appIdForExecutable(process.name);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void DesktopCallProbe::read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done)
{
    submit<std::optional<CallSnapshot>>(
        [this]() -> std::optional<CallSnapshot> {
            CallSnapshot snapshot;
            PulseAudioCallInputs &inputs = audio();
            snapshot.changesWatched = m_watching && inputs.isConnected();
            snapshot.inputs = inputs.inputs();
            snapshot.defaultInputMuted = inputs.defaultInputMuted();
            const QList<CallRecordingClient> recorders = inputs.recordingClients().value_or(QList<CallRecordingClient>{});
            // Without a recording client there is no call to find in the processes or windows.
            if (recorders.isEmpty())
                return snapshot;
            const QList<RunningProcess> processes = m_services.processes.snapshot();
            snapshot.runningAppIds = runningAppIds(processes);
            QHash<qint64, QString> appOfPid;
            for (const RunningProcess &process : processes)
                appOfPid.insert(process.pid, CallApps::appIdForExecutable(process.name));
            snapshot.recordingAppIds = recordingAppIds(recorders, appOfPid);
            if (X11CallWindows *windows = x11()) {
                const quint64 active = windows->activeWindow();
                for (CallWindow window : windows->windows()) {
                    window.appId = appOfPid.value(window.pid);
                    if (window.windowId == active)
                        snapshot.frontmostAppId = window.appId;
                    snapshot.windows.append(window);
                }
            }
            addBrowserTabs(snapshot);
            return snapshot;
        },
        context, std::move(done));
}

QStringList DesktopCallProbe::recordingAppIds(const QList<CallRecordingClient> &clients,
                                              const QHash<qint64, QString> &appOfPid)
{
    QStringList ids;
    for (const CallRecordingClient &client : clients) {
        // Browsers record from a helper process of their own program: the program names the application.
        QString id = CallApps::appIdForExecutable(client.binary);
        if (id.isEmpty())
            id = appOfPid.value(client.pid);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void DesktopCallProbe::addBrowserTabs(CallSnapshot &snapshot)
{
    // A browser's tab titles are only its windows' titles; only a browser that records is asked.
    for (const CallWindow &window : snapshot.windows) {
        if (!CallApps::browser(window.appId) || !snapshot.recordingAppIds.contains(window.appId))
            continue;
        if (const std::optional<CallBrowserTab> tab = CallApps::tabFromWindowTitle(window.title))
            snapshot.browserTabs[window.appId].append(*tab);
    }
}

void DesktopCallProbe::watchChanges(QObject *context, std::function<void()> changed)
{
    QPointer<QObject> receiver(context);
    // Called on the sound server's thread: only a message crosses to the receiver's.
    std::function<void()> post = [receiver, changed = std::move(changed)] {
        if (receiver)
            QMetaObject::invokeMethod(
                receiver.data(), [receiver, changed] {
                    if (receiver)
                        changed();
                },
                Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(m_worker, [this, post = std::move(post)] {
        m_changed = post;
        m_watching = m_audio && m_audio->isConnected() && m_audio->watchChanges(m_changed);
    });
}

void DesktopCallProbe::setInputMuted(bool muted, QObject *context, std::function<void(bool)> done)
{
    submit<bool>([this, muted] { return audio().setDefaultInputMuted(muted); }, context, std::move(done));
}

void DesktopCallProbe::sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done)
{
    submit<bool>(
        [this, target] {
            X11CallWindows *windows = x11();
            if (!windows || target.appId.isEmpty())
                return false;
            // The window must still belong to the call application that was detected.
            QHash<qint64, QString> appOfPid;
            for (const RunningProcess &process : m_services.processes.snapshot())
                appOfPid.insert(process.pid, CallApps::appIdForExecutable(process.name));
            const QList<CallWindow> listed = windows->windows();
            const bool owned = std::any_of(listed.cbegin(), listed.cend(), [&](const CallWindow &window) {
                return window.windowId == target.windowId && appOfPid.value(window.pid) == target.appId;
            });
            return owned && windows->sendShortcut(target.windowId, target.shortcut);
        },
        context, std::move(done));
}
