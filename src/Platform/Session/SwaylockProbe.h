#pragma once

#include "Scheduler.h"
#include "ScreenLockerProbe.h"

#include <QByteArray>

// swaylock on sway 1.7 (wlroots), which tells logind nothing: it counts while the installed swaylock
// runs as a client of this compositor (ScreenLockers::isInstalledProgram, its Wayland display and
// runtime folder ours, not stopped) and the compositor's input inhibitor is taken (asking for one on
// a connection of our own fails with "already inhibited"; asked only once swaylock is past its
// start), both asked afresh every time. While a process merely named swaylock runs and someone holds
// the inhibitor, the lock cannot be told: a locker that takes no typing is reported. A compositor
// without the inhibitor (sway 1.8 and later lock through ext-session-lock, which tells other clients
// nothing) never counts as locked here. Watches for swaylock once a second.
class SwaylockProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    // displayName: WAYLAND_DISPLAY's form; empty for the default.
    SwaylockProbe(QByteArray displayName, Scheduler &scheduler, QObject *parent = nullptr);

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;

    // Whether a process named swaylock runs, and whether one of them is the installed swaylock as a
    // client of the compositor at displayName (WAYLAND_DISPLAY's form, empty for the default).
    enum class Swaylock { none, named, believed };
    // starting: set when one of them started less than swaylockStartSeconds ago (it may not have
    // taken the inhibitor yet).
    static Swaylock findSwaylock(const QByteArray &displayName, bool *starting = nullptr);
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
    int m_sawSwaylock = 0; // none, starting, started
};
