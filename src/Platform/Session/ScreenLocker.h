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

// A process names itself (prctl, or a copy of any program run under the name): a name is believed
// only from the program installed under it. The known locker that this process is: its name is a
// locker's and isInstalledProgram() holds for that locker's program.
std::optional<ScreenLocker> ofProcess(qint64 pid);
// Whether the process is a desktop's screen-saver service, checked the same way.
bool isDesktopScreenSaverProcess(qint64 pid);
// Whether the process runs the program installed as fileName: its program file is a root-owned
// file of that name in a system folder (the same device and inode), and it runs under this
// program's user in this program's PID and mount namespaces. A set-group-ID program whose
// process cannot be inspected counts when its saved group is the installed file's.
bool isInstalledProgram(qint64 pid, QStringView fileName);
}
