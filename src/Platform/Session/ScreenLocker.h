#pragma once

#include "Clock.h"

#include <QString>
#include <QStringView>

#include <optional>

// A screen locker program this session may run, and how a password is typed into it.
struct ScreenLocker {
    // The locker's own name, as shown in status texts ("i3lock").
    QString name;
    // Why no password can be typed into it; empty when one can.
    QString refusal;
    // The password field shows only after a first key: one Delete wakes it, then typing waits
    // dialogDelay for the dialog to map (keys before that are dropped by the locker).
    bool needsWakeKey = false;
    Duration dialogDelay{};
    // A locker drawn by the desktop's compositor itself (no window of its own to find): it counts
    // only while the session manager also reports the session locked.
    bool isCompositor = false;
    // A locker that leaves the screen visible (xtrlock only grabs the input under a tiny window):
    // its window counts when it is the top-most one, covering or not.
    bool leavesScreenVisible = false;

    bool acceptsTyping() const { return refusal.isEmpty(); }
    bool operator==(const ScreenLocker &) const = default;
};

namespace ScreenLockers {
// The known locker whose process has this name (as /proc/PID/comm gives it: at most 15 bytes).
std::optional<ScreenLocker> byProcessName(QStringView processName);
// Whether a process of this name may own the desktop's screen-saver service.
bool isDesktopScreenSaver(QStringView processName);
// The process name the kernel reports for a pid; empty when it is gone or unreadable.
QString processName(qint64 pid);
}
