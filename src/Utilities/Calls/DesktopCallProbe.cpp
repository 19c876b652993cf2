#include "DesktopCallProbe.h"

#include "BrowserCallAccessibility.h"
#include "CallApps.h"
#include "PulseAudioCallInputs.h"
#include "RunningProcessList.h"
#include "X11CallWindows.h"

#include <algorithm>

struct DesktopCallProbe::Worker {
    explicit Worker(Services services)
        : services(std::move(services))
    {
        if (this->services.accessibility)
            pages = std::make_unique<BrowserCallAccessibility>(*this->services.accessibility);
    }

    CallInputs &audio();
    CallWindows *x11();

    Services services;
    // Made and used on the worker thread.
    std::unique_ptr<CallInputs> inputs;
    // Whom to tell of the sound server's changes, and whether the inputs' subscription stands.
    std::function<void()> changed;
    bool watching = false;
    int failedConnects = 0;
    int requestsBeforeRetry = 0;
    std::unique_ptr<CallWindows> windows;
    std::unique_ptr<BrowserCallAccessibility> pages;
};

DesktopCallProbe::DesktopCallProbe(Services services)
    : m_state(std::make_shared<Worker>(std::move(services)))
{
}

DesktopCallProbe::~DesktopCallProbe()
{
    // Work already queued is dropped and a page walk under way ends at its next step; the sound
    // server connection and the display end on the thread that made them, and that thread ends.
    // A call that hangs (a display or sound server that stopped answering) must not hold up the
    // quit: nothing waits for the thread, which keeps what it uses.
    m_thread.stop([state = m_state] {
        state->inputs.reset();
        state->windows.reset();
    });
    if (m_state->pages)
        m_state->pages->cancel();
}

CallInputs &DesktopCallProbe::Worker::audio()
{
    if (inputs && inputs->isConnected())
        return *inputs;
    // A server that went away is tried again at once; one that keeps failing only after 1, 2, 4
    // ... up to 32 more requests, so a machine without a sound server does not make a new client
    // (and its thread) on every poll.
    if (inputs && requestsBeforeRetry > 0) {
        --requestsBeforeRetry;
        return *inputs;
    }
    inputs = std::make_unique<PulseAudioCallInputs>();
    watching = false;
    if (inputs->isConnected()) {
        failedConnects = 0;
        // Subscribed before the request that made the connection reads: no change falls between.
        if (changed)
            watching = inputs->watchChanges(changed);
    } else {
        requestsBeforeRetry = 1 << std::min(failedConnects, 5);
        ++failedConnects;
    }
    return *inputs;
}

CallWindows *DesktopCallProbe::Worker::x11()
{
    if (!services.useWindows)
        return nullptr;
    if (!windows)
        windows = std::make_unique<X11CallWindows>(services.displayName);
    return windows->isOpen() ? windows.get() : nullptr;
}

template <typename Result>
void DesktopCallProbe::submit(std::function<Result(Worker &)> work, QObject *context, std::function<void(Result)> done)
{
    m_thread.run<Result>(context, [state = m_state, work = std::move(work)] { return work(*state); }, std::move(done));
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
        [](Worker &worker) -> std::optional<CallSnapshot> {
            CallSnapshot snapshot;
            CallInputs &inputs = worker.audio();
            snapshot.changesWatched = worker.watching && inputs.isConnected();
            snapshot.inputs = inputs.inputs();
            snapshot.defaultInputMuted = inputs.defaultInputMuted();
            const QList<CallRecordingClient> recorders = inputs.recordingClients().value_or(QList<CallRecordingClient>{});
            // Without a recording client there is no call to find in the processes or windows.
            if (recorders.isEmpty())
                return snapshot;
            const QList<RunningProcess> processes = worker.services.processes->snapshot();
            snapshot.runningAppIds = runningAppIds(processes);
            QHash<qint64, QString> appOfPid;
            for (const RunningProcess &process : processes)
                appOfPid.insert(process.pid, CallApps::appIdForExecutable(process.name));
            snapshot.recordingAppIds = recordingAppIds(recorders, appOfPid);
            if (CallWindows *windows = worker.x11()) {
                const quint64 active = windows->activeWindow();
                for (CallWindow window : windows->windows()) {
                    window.appId = appOfPid.value(window.pid);
                    if (window.windowId == active)
                        snapshot.frontmostAppId = window.appId;
                    snapshot.windows.append(window);
                }
            }
            addBrowserTabs(snapshot);
            // The pages themselves, with their real addresses, come before what the titles suggest.
            if (worker.pages) {
                for (const QString &id : std::as_const(snapshot.recordingAppIds)) {
                    if (!CallApps::browser(id))
                        continue;
                    const QList<CallBrowserTab> pages = worker.pages->tabs(id);
                    // A reading cut short for an action says nothing about what the browser shares.
                    if (pages.isEmpty() && worker.pages->lastReadingCutShort())
                        continue;
                    if (pages.isEmpty())
                        snapshot.browsersWithoutPages.append(id);
                    else
                        snapshot.browserTabs[id] = pages + snapshot.browserTabs.value(id);
                }
            }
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
    // Called on the sound server's thread: only a message crosses to the receiver's.
    std::function<void()> post = [home = m_thread.home(context), changed = std::move(changed)] { home.post(changed); };
    m_thread.run([state = m_state, post = std::move(post)] {
        state->changed = post;
        state->watching = state->inputs && state->inputs->isConnected() && state->inputs->watchChanges(state->changed);
    });
}

void DesktopCallProbe::submitAction(std::function<bool(Worker &)> work, QObject *context, std::function<void(bool)> done)
{
    // The user waits for an action: a reading of the browsers' pages under way gives way to it.
    if (m_state->pages)
        m_state->pages->actionWaiting();
    submit<bool>(
        [work = std::move(work)](Worker &worker) {
            if (worker.pages)
                worker.pages->actionStarted();
            return work(worker);
        },
        context, std::move(done));
}

void DesktopCallProbe::setInputMuted(bool muted, QObject *context, std::function<void(bool)> done)
{
    submitAction([muted](Worker &worker) { return worker.audio().setDefaultInputMuted(muted); }, context,
                 std::move(done));
}

void DesktopCallProbe::sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done)
{
    submitAction(
        [target](Worker &worker) {
            CallWindows *windows = worker.x11();
            if (!windows || target.appId.isEmpty())
                return false;
            // The window must still belong to the call application that was detected.
            QHash<qint64, QString> appOfPid;
            for (const RunningProcess &process : worker.services.processes->snapshot())
                appOfPid.insert(process.pid, CallApps::appIdForExecutable(process.name));
            const QList<CallWindow> listed = windows->windows();
            const bool owned = std::any_of(listed.cbegin(), listed.cend(), [&](const CallWindow &window) {
                return window.windowId == target.windowId && appOfPid.value(window.pid) == target.appId;
            });
            return owned && windows->sendShortcut(target.windowId, target.shortcut);
        },
        context, std::move(done));
}

void DesktopCallProbe::pressLeaveButton(const QString &browserAppId, const QString &meetingUrl,
                                        const QString &meetingTitle, QObject *context, std::function<void(bool)> done)
{
    submitAction(
        [browserAppId, meetingUrl, meetingTitle](Worker &worker) {
            return worker.pages && worker.pages->pressLeaveButton(browserAppId, meetingUrl, pressTimeLimitMs, meetingTitle);
        },
        context, std::move(done));
}
