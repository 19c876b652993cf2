#pragma once

#include "CallApps.h"
#include "CallProbe.h"
#include "CallerNameCleaning.h"

#include "IslandCallSource.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DefaultsStore;

// Decides whether the user is in a call: polls the desktop once a second through a probe that
// runs off the main thread, names the caller, opens the island on the call and pauses media. While
// nothing records and the probe reports the sound server's changes, it waits for the next change
// instead of polling.
class CallDetectionStore final : public IslandCallSource {
    Q_OBJECT
    Q_PROPERTY(bool isCallActive READ isCallActive NOTIFY changed)
    Q_PROPERTY(QString callerName READ callerName NOTIFY changed)
    Q_PROPERTY(QString callerNumber READ callerNumber NOTIFY changed)
    Q_PROPERTY(QString activeAppName READ activeAppName NOTIFY changed)
    Q_PROPERTY(QString activeBundleID READ activeBundleID NOTIFY changed)
    Q_PROPERTY(QString activeAppIcon READ activeAppIcon NOTIFY changed)
    Q_PROPERTY(bool isMicrophoneMuted READ isMicrophoneMuted NOTIFY changed)
    Q_PROPERTY(QString inputDeviceName READ inputDeviceName NOTIFY changed)
    Q_PROPERTY(int activeInputChannels READ activeInputChannels NOTIFY changed)
    Q_PROPERTY(bool isSimulatedCall READ isSimulatedCall NOTIFY changed)
    Q_PROPERTY(QString callerInitials READ callerInitials NOTIFY changed)
    Q_PROPERTY(QString callDurationFormatted READ callDurationFormatted NOTIFY changed)
    Q_PROPERTY(QString callSubtitle READ callSubtitle NOTIFY changed)
    Q_PROPERTY(QString hangUpMessage READ hangUpMessage NOTIFY changed)
    Q_PROPERTY(QString pagesMessage READ pagesMessage NOTIFY changed)
    // What detection cannot see on this desktop; empty where it reads every window's title.
    Q_PROPERTY(QString windowLimitText READ windowLimitText CONSTANT)
    Q_PROPERTY(bool autoPauseMedia READ autoPauseMedia WRITE setAutoPauseMedia NOTIFY settingsChanged)
    Q_PROPERTY(bool autoResumeMedia READ autoResumeMedia WRITE setAutoResumeMedia NOTIFY settingsChanged)

public:
    static inline const QString enabledKey = QStringLiteral("brimlet.calls.enabled");
    static inline const QString autoPauseKey = QStringLiteral("brimlet.calls.autoPauseMedia");
    static inline const QString autoResumeKey = QStringLiteral("brimlet.calls.autoResumeMedia");

    struct Services {
        Scheduler &scheduler;
        DefaultsStore &defaults;
        CallProbe &probe;
        CallMediaPlayback *media = nullptr;
        std::function<void(bool takeFocus)> presentUtilities;
        std::function<void(const QString &section)> selectSection;
        std::function<void(bool showing)> setShowingGallery;
        CallerNameCleaning::UserNames user;
        // False in a Wayland session: other programs' windows and their titles are hidden there.
        bool readsWindowTitles = true;
    };

    // Starts monitoring when the switch is on.
    explicit CallDetectionStore(Services services, QObject *parent = nullptr);
    ~CallDetectionStore() override;

    static CallDetectionStore *shared();
    static void setShared(CallDetectionStore *store);

    bool isEnabled() const override;
    bool isCallActive() const override { return m_isCallActive; }
    QString callerName() const override { return m_callerName; }
    QString callerNumber() const override { return m_callerNumber; }
    QString activeAppName() const { return m_activeAppName; }
    QString windowLimitText() const;
    QString activeBundleID() const { return m_activeBundleID; }
    QString activeAppIcon() const { return m_activeAppIcon; }
    double callDuration() const { return m_callDuration; }
    bool isMicrophoneMuted() const { return m_isMicrophoneMuted; }
    QString inputDeviceName() const { return m_inputDeviceName; }
    int activeInputChannels() const { return m_activeInputChannels; }
    bool isSimulatedCall() const { return m_isSimulatedCall; }
    // Why the last hang-up left the call going; empty otherwise.
    QString hangUpMessage() const override { return m_hangUpMessage; }
    // Why the call's browser shows none of its pages (Chromium without its accessibility flag);
    // empty otherwise.
    QString pagesMessage() const { return m_pagesMessage; }
    static QString pagesMessageFor(const QString &browserAppId);
    bool pausedMediaDueToCall() const { return m_pausedMediaDueToCall; }
    bool isMonitoring() const { return m_monitoring; }

    bool autoPauseMedia() const;
    bool autoResumeMedia() const;
    // Where the switches live; the settings page writes them there itself.
    DefaultsStore &defaults() const { return m_services.defaults; }
    void setAutoPauseMedia(bool on);
    void setAutoResumeMedia(bool on);

    QString callerInitials() const override;
    QString callDurationFormatted() const;
    // The line under the caller: application, duration and the number when it says more than the name.
    QString callSubtitle() const;
    static QString formatDuration(double seconds);
    static QString initialsOf(const QString &name);
    static QString subtitleOf(const QString &appName, const QString &duration, const QString &callerName,
                              const QString &callerNumber);

    Q_INVOKABLE void startMonitoring();
    Q_INVOKABLE void stopMonitoring();
    Q_INVOKABLE void toggleTestCall();
    Q_INVOKABLE void disconnectCall() override;
    Q_INVOKABLE void setMicrophoneMuted(bool muted) override;

    // Waits for one probe answer before giving up on it.
    static constexpr Duration probeTimeLimit = std::chrono::seconds(3);
    static constexpr Duration actionTimeLimit = std::chrono::seconds(2);
    // A meeting page's leave control: the walk to it and up to three presses on a loaded machine.
    static constexpr Duration leaveTimeLimit = std::chrono::seconds(4);
    static constexpr Duration pollInterval = std::chrono::seconds(1);
    static constexpr Duration followUpDelay = std::chrono::milliseconds(800);
    // After a meeting page's leave button was pressed, how long that browser's recording is taken
    // for the page still leaving rather than for a new call.
    static constexpr Duration leaveGrace = std::chrono::seconds(5);

Q_SIGNALS:
    void changed();
    void settingsChanged();
    // A call began; the island reacts to it.
    void callStarted();
    void callEnded();

private:
    struct Caller {
        QString name;
        QString number;
        QString appName;
        QString bundleID;
        QString icon;
    };

    void poll();
    void probeReportedChange();
    // Whether the next look must come from the poll's timer rather than from the probe's report.
    bool needsPolling(const std::optional<CallSnapshot> &snapshot) const;
    void applySnapshot(const std::optional<CallSnapshot> &snapshot);
    void scheduleNextPoll();
    void startCall(const CallSnapshot &snapshot);
    void endCall();
    void detectActiveCallApp(const CallSnapshot &snapshot);
    std::optional<BrowserCallInfo> scanBrowserCalls(const CallSnapshot &snapshot) const;
    // Whether a browser window's title is that of the meeting's own tab.
    static bool isMeetingWindow(const QString &windowTitle, const BrowserCallInfo &info);
    std::optional<std::pair<QString, QString>> inspectBrowserCallDetails(const BrowserCallInfo &info,
                                                                        const CallSnapshot &snapshot) const;
    std::optional<QString> firstCleanedName(const QStringList &items) const;
    std::optional<CallHangUpTarget> hangUpTarget() const;
    void finishHangUp();
    void restoreMuteAfterLeave(const std::optional<CallSnapshot> &reading);
    void giveMicrophoneBack();
    void writeCaller(const Caller &caller);
    template <typename T>
    void set(T &field, const T &value);
    // Runs `start` with a time-out; `done` runs once, with the answer or with `fallback`.
    template <typename T>
    void bounded(Duration limit, T fallback, std::function<void(std::function<void(T)>)> start,
                 std::function<void(T)> done);

    Services m_services;
    bool m_isCallActive = false;
    QString m_callerName = QStringLiteral("Ongoing Call");
    QString m_callerNumber;
    QString m_activeAppName = QStringLiteral("Call");
    QString m_activeBundleID;
    QString m_activeAppIcon = QStringLiteral("phone.fill");
    std::optional<Instant> m_callStartTime;
    double m_callDuration = 0;
    bool m_isMicrophoneMuted = false;
    QString m_inputDeviceName = QStringLiteral("Default microphone");
    int m_activeInputChannels = 0;
    bool m_isSimulatedCall = false;
    bool m_pausedMediaDueToCall = false;
    quint64 m_callNumber = 0;
    QString m_hangUpMessage;
    QString m_pagesMessage;
    std::optional<BrowserCallInfo> m_meeting;  // the current call's meeting page
    QString m_leftBrowser;  // whose meeting page was just left
    // The microphone was unmuted before End muted it: unmuted again once the left page no longer records.
    bool m_unmuteAfterLeave = false;
    // The same for an End that could not end the call: unmuted again once the call is gone.
    bool m_unmuteWhenCallGone = false;
    std::optional<Instant> m_leftUntil;  // which call a media answer belongs to
    // The window that carries the current call, for the hang-up keystrokes.
    std::optional<CallHangUpTarget> m_callWindow;

    bool m_monitoring = false;
    bool m_probeInFlight = false;
    bool m_changedDuringProbe = false;
    bool m_hangingUp = false;
    quint64 m_generation = 0;
    ScheduledTask m_monitorTask;
    ScheduledTask m_durationTask;
    ScheduledTask m_followUpTask;
    std::vector<ScheduledTask> m_timeLimits;
};
