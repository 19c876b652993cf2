#pragma once

#include "LockStateSource.h"
#include "Scheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

class ScreenLockerProbe;

// The session's lock state from systemd-logind (system bus): the session's LockedHint, its Lock
// and Unlock signals and Active, and the manager's PrepareForSleep; the desktop screen saver's
// ActiveChanged (session bus); and the screen lockers that set no hint, found by the probe. Only
// signals sent by the owners of those well-known names are heard, and the screen saver's only
// when its owner is a process the desktop starts for it. Nothing here blocks: logind's answers
// are kept from its replies and signals, and a question for the session's properties that fails
// is asked again a few times.
class LogindLockStateSource final : public LockStateSource {
    Q_OBJECT
public:
    // The session is XDG_SESSION_ID's when set, else the one logind gives for this process.
    // probe may be null (no X11 display): then only logind tells.
    LogindLockStateSource(QDBusConnection systemBus, QDBusConnection sessionBus, ScreenLockerProbe *probe,
                          Scheduler &scheduler, QObject *parent = nullptr);

    bool isScreenLocked() const override;
    std::optional<ScreenLocker> lockerHoldingScreen() const override;
    bool isPasswordPromptUp(const ScreenLocker &locker) const override;
    // The session's Active, Type ("x11") and Display properties as logind last reported them. A
    // session started from a text console (startx) counts as well on the probe's display when its
    // X server is one of the session's processes.
    bool isActiveX11SessionOn(const QString &x11Display) const override;
    // The session's Active and Type ("wayland") as logind last reported them.
    bool isActiveWaylandSession() const override;
    // The logind object path of the watched session; empty until logind answered.
    QString sessionPath() const { return m_sessionPath; }

    // A failed answer to the question for the session's properties is asked again after this, at
    // most this many times in a row: without them nothing is ever typed.
    static constexpr Duration propertiesRetryDelay = std::chrono::seconds(2);
    static constexpr int propertiesRetries = 5;

    // Which processes may own the screen-saver service; the desktops' own installed programs by default.
    void setScreenSaverOwnerCheck(std::function<bool(qint64 pid)> isDesktopScreenSaver);

    static inline const QString logindService = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    static inline const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

private Q_SLOTS:
    void onLock();
    void onUnlock();
    void onPrepareForSleep(bool sleeping);
    void onScreenSaverActiveChanged(bool active, const QDBusMessage &message);
    void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated);

private:
    void requestSessionPath();
    void watchSession(const QString &path);
    void requestSessionProperties();
    void requestDisplayServerSession();
    void applySessionProperties(const QVariantMap &properties);
    void scheduleProbes();
    void probeNow();
    void publish();

    QDBusConnection m_system;
    QDBusConnection m_session;
    ScreenLockerProbe *m_probe;
    Scheduler &m_scheduler;
    std::function<bool(qint64)> m_isDesktopScreenSaver;
    QString m_sessionPath;

    // Read by the typing thread too.
    std::atomic<bool> m_lockedHint = false;
    std::atomic<bool> m_lockerHolds = false;
    bool m_published = false;
    std::array<ScheduledTask, 4> m_probeTasks;
    // Failed answers for the session's properties since the last one that came.
    int m_propertiesFailures = 0;
    ScheduledTask m_propertiesRetry;

    // Read by the typing thread too.
    mutable std::mutex m_mutex;
    bool m_active = false;
    QString m_type;
    QString m_display;
    bool m_serverInSession = false;
};
