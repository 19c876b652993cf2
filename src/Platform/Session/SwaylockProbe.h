#pragma once

#include "Scheduler.h"
#include "ScreenLockerProbe.h"

#include <QByteArray>

// swaylock on sway 1.7 (wlroots), which tells logind nothing: it counts while a swaylock process of
// this user runs and the compositor's input inhibitor is taken (asking for one on a connection of
// our own fails with "already inhibited"), both asked afresh every time. A compositor without the
// inhibitor (sway 1.8 and later lock through ext-session-lock, which tells other clients nothing)
// never counts as locked here. Watches for swaylock once a second.
class SwaylockProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    // displayName: WAYLAND_DISPLAY's form; empty for the default.
    SwaylockProbe(QByteArray displayName, Scheduler &scheduler, QObject *parent = nullptr);

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;

    // Whether a process of this user named swaylock runs.
    static bool swaylockRuns();
    enum class Inhibitor { heldByAnother, free, unavailable };
    // Asks the compositor for its input inhibitor on a throwaway connection (one given back at once
    // when it was granted).
    static Inhibitor inhibitorState(const QByteArray &displayName);

private:
    QByteArray m_displayName;
    ScheduledTask m_watch;
    bool m_sawSwaylock = false;
};
