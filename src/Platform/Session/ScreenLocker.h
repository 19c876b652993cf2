#pragma once

#include "Clock.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A screen locker program this session may run, and how a password is typed into it.
struct ScreenLocker {
    // The locker's own name, as shown in status texts ("i3lock").
    QString name;
    // Why no password can be typed into it; empty when one can.
    QString refusal;
    // How Brimlet sees that the password prompt is up and takes keys; keys typed before that are
    // dropped by the locker.
    enum class Prompt {
        // Up whenever the locker holds the screen and keyboard (i3lock, xtrlock, swaylock).
        whileHolding,
        // A dialog window of the locker's own processes, smaller than the screen, is mapped and
        // viewable (xscreensaver's, xsecurelock's inside the composite overlay).
        dialogWindow,
        // The compositor says that its lock screen is up and that a text field of it has the
        // keyboard focus (KWin).
        compositorDialog,
        // Brought up by the first key, handled in order with the keys after it, and keeping what
        // is typed before its password check starts (GNOME Shell): the wake key, then the typing.
        afterWakeKey,
        // Nothing shows it: the password is not typed, as it could land half in nowhere.
        unseen,
    };
    Prompt prompt = Prompt::whileHolding;
    // What shows, after Return, that the locker's own password check ended with the screen still
    // locked: only that is a refusal.
    enum class RefusalSign {
        // Still holding the screen a fixed while after Return: these check at once and let go
        // within a second or two of a right password.
        stillHoldingAfterCheckTime,
        // Nothing outside the locker shows when its check ends (swaylock; KDE's greeter, whose
        // field KWin reports as taking text all along, while it checks and after a failure):
        // staying locked is never taken for a refusal.
        none,
    };
    RefusalSign refusalSign = RefusalSign::stillHoldingAfterCheckTime;
    // The password field shows only after a first key, which the locker drops: one Delete wakes
    // it when the prompt is not up yet.
    bool needsWakeKey = false;
    // A locker drawn by the desktop's compositor itself (no window of its own to find): it counts
    // only while the session manager also reports the session locked.
    bool isCompositor = false;
    // A locker that leaves the screen visible (xtrlock only grabs the input under a tiny window):
    // its window counts when it is the top-most one, covering or not.
    bool leavesScreenVisible = false;
    // The dialog's windows lie inside the composite overlay window rather than on the root window.
    bool dialogInOverlay = false;
    // The process found holding the screen; 0 when not known (a locker drawn by the compositor).
    // Each lock of a locker program is a process of its own: another one holding the screen means
    // the first let go.
    qint64 pid = 0;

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
// The pid of the process's parent; 0 when it is gone or unreadable.
qint64 parentPid(qint64 pid);

// A process names itself (prctl, or a copy of any program run under the name): a name is believed
// only from the program installed under it. The known locker that this process is: its name is a
// locker's and isInstalledProgram() holds for that locker's program.
std::optional<ScreenLocker> ofProcess(qint64 pid);
// Whether the process is a desktop's screen-saver service, checked the same way.
bool isDesktopScreenSaverProcess(qint64 pid);
// Whether the process runs the program installed as fileName: its program file is a root-owned
// file of that name in a system folder (the same device and inode), it runs under this program's
// user in this program's PID and mount namespaces, no debugger is attached to it, and every file
// it maps as code is a root-owned file in a system folder (a library preloaded from the user's
// own folders is not). A set-group-ID program whose process cannot be inspected counts when its
// saved group is the installed file's (the loader ignores preloads for such a program). Nor does a
// process count whose starting environment makes the loader preload or audit a library (LD_PRELOAD,
// LD_AUDIT), even a root-owned one, or points PAM at service files of its own (PAM_WRAPPER...).
bool isInstalledProgram(qint64 pid, QStringView fileName);
// For test programs only, never read from the environment: lockers started with exactly this
// library preloaded and PAM_WRAPPER=1 with PAM services from exactly this folder still count (the
// test's own PAM). Empty arguments take the exception back.
void acceptTestPamWrapper(const QString &library, const QString &serviceFolder);
}
