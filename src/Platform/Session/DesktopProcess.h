#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// Who stands behind a well-known name on a bus: any client may take a name while nobody holds it,
// so a desktop service counts only while its owner is one of the desktop's own processes.
namespace DesktopProcess {
// The owner's unique bus name when the name is owned by a process of this user whose name (as
// /proc/PID/comm gives it) is one of processNames; empty otherwise. Blocks for the bus's answers.
QString ownerIfProcess(const QDBusConnection &bus, const QString &name, const QStringList &processNames);
// Whether the process runs as this user and is named one of processNames.
bool isOwnProcessNamed(qint64 pid, const QStringList &processNames);
} // namespace DesktopProcess
