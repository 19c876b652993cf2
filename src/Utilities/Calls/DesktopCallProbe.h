#pragma once

#include "CallProbe.h"
#include "RunningProcessList.h"
#include "WorkerThread.h"

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>

class AccessibilityTree;
class BrowserCallAccessibility;
class RunningProcessList;

// The desktop's microphones (PulseAudio), running call applications and browsers (the process
// list) and, where given, window titles and hang-up keystrokes, read one request at a time on a
// worker thread of its own. Ending it cancels the walk under way and drops what is queued; the
// worker is not waited for, and ends on its own with what it uses.
class DesktopCallProbe final : public CallProbe {
public:
    // The process list and the tree are shared: the worker is not waited for as the probe and their
    // owner go, and keeps them until the request under way has ended.
    struct Services {
        std::shared_ptr<RunningProcessList> processes;
        // Window titles and hang-up keystrokes on this X display (empty: $DISPLAY); none
        // without an X display.
        bool useWindows = true;
        QByteArray displayName = {};
        // The browsers' accessibility trees: their pages' addresses and leave buttons; none
        // without one.
        std::shared_ptr<AccessibilityTree> accessibility = {};
    };

    // The leave control's search, presses and the waits between them, within the store's wait for
    // the answer (CallDetectionStore::leaveTimeLimit).
    static constexpr int pressTimeLimitMs = 3000;

    explicit DesktopCallProbe(Services services);
    ~DesktopCallProbe() override;

    void read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done) override;
    void setInputMuted(bool muted, QObject *context, std::function<void(bool)> done) override;
    void sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done) override;
    void pressLeaveButton(const QString &browserAppId, const QString &meetingUrl, const QString &meetingTitle,
                          QObject *context, std::function<void(bool)> done) override;
    // The sound server's subscription: sources and recording streams appearing, changing or ending.
    void watchChanges(QObject *context, std::function<void()> changed) override;

    // The running known call applications and browsers, by executable name, in process order.
    static QStringList runningAppIds(const QList<RunningProcess> &processes);
    // The known call applications and browsers among the recording clients, by program, else by process.
    static QStringList recordingAppIds(const QList<CallRecordingClient> &clients, const QHash<qint64, QString> &appOfPid);
    // The meeting tabs of the browsers that record, from their windows' titles.
    static void addBrowserTabs(CallSnapshot &snapshot);

private:
    // Everything the worker uses; shared with the queued work, so that a worker still running
    // never reaches into a probe that is gone.
    struct Worker;
    template <typename Result>
    void submit(std::function<Result(Worker &)> work, QObject *context, std::function<void(Result)> done);
    void submitAction(std::function<bool(Worker &)> work, QObject *context, std::function<void(bool)> done);

    std::shared_ptr<Worker> m_state;
    WorkerThread m_thread{QStringLiteral("call probe")};
};
