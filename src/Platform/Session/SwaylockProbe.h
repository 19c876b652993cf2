#pragma once

#include "Scheduler.h"
#include "ScreenLockerProbe.h"

#include <QByteArray>

#include <mutex>

// swaylock on sway 1.7 (wlroots), which tells logind nothing: it counts while the installed swaylock
// runs as a client of this compositor (ScreenLockers::isInstalledProgram, its Wayland display and
// runtime folder ours, not stopped, and connected: one of its sockets' peer is a socket of the
// installed sway that listens at our display, as sock_diag tells) and the compositor's input
// inhibitor is taken (asking for one on a connection of our own fails with "already inhibited"),
// both asked afresh every time. The protocol does not say who holds the inhibitor: swaylock asks for
// it right after it connects and ends when refused, so one connected for a second (connectedSeconds)
// holds it. The inhibitor is asked only after that second. While a swaylock that is not connected (a process
// merely named so, or one stalled before it connects) runs and someone holds the inhibitor, the lock
// cannot be told: a locker that takes no typing is reported. A compositor without the inhibitor (sway
// 1.8 and later lock through ext-session-lock, which tells other clients nothing) never counts as
// locked here. Watches for swaylock once a second.
class SwaylockProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    // displayName: WAYLAND_DISPLAY's form; empty for the default.
    SwaylockProbe(QByteArray displayName, Scheduler &scheduler, QObject *parent = nullptr);

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;

    // Whether a process named swaylock runs, and whether one of them is the installed swaylock
    // connected to the installed compositor at displayName (WAYLAND_DISPLAY's form, empty for the
    // default).
    enum class Swaylock { none, named, believed };
    // starting: set when one of them started less than swaylockStartSeconds ago (it may not have
    // taken the inhibitor yet). believedPid: the connected one.
    static Swaylock findSwaylock(const QByteArray &displayName, bool *starting = nullptr, qint64 *believedPid = nullptr);
    // A connected swaylock that was refused the inhibitor ends within a round trip.
    static constexpr double connectedSeconds = 1.0;
    // The process on the other end of the compositor socket at that path, when it runs the installed
    // program compositorName; 0 otherwise.
    static qint64 compositorPid(const QString &socketPath, QStringView compositorName);
    // Whether one of the process's sockets is connected to a socket of the compositor process that
    // was accepted on the listening socket at socketPath.
    static bool isConnectedTo(qint64 pid, qint64 compositor, const QString &socketPath);
    // swaylock takes the inhibitor within its first round trips; a busy machine may take a second.
    static constexpr double swaylockStartSeconds = 3.0;
    // The compositor socket a client with this environment connects to (libwayland's rule); empty
    // when it is handed a connection instead (WAYLAND_SOCKET).
    static QString waylandSocketPath(const QByteArray &displayName, const QByteArray &runtimeFolder);
    enum class Inhibitor { heldByAnother, free, unavailable };
    // Asks the compositor for its input inhibitor on a throwaway connection (one given back at once
    // when it was granted).
    static Inhibitor inhibitorState(const QByteArray &displayName);

private:
    QByteArray m_displayName;
    ScheduledTask m_watch;
    int m_sawSwaylock = 0; // none, starting, started, connected long enough
    // The connected swaylock and when it was first seen connected (monotonic seconds).
    std::mutex m_connectedMutex;
    qint64 m_connectedPid = 0;
    double m_connectedSince = 0;
    // Whether the connected swaylock has been seen so for connectedSeconds.
    bool connectedLongEnough(qint64 pid);
};
