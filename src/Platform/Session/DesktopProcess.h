#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>

// Who stands behind a well-known name on a bus: any client may take a name while nobody holds it,
// so a desktop service counts only while its owner is one of the desktop's own processes.
namespace DesktopProcess {
// The owner's unique bus name when the name is owned by a process of this user that runs the
// installed program of one of processNames (ScreenLockers::isInstalledProgram); empty otherwise.
// Blocks for the bus's answers. isDesktopProcess, when given, judges the owner's process instead (a
// test's own stand-in service).
QString ownerIfProcess(const QDBusConnection &bus, const QString &name, const QStringList &processNames,
                       const std::function<bool(qint64 pid)> &isDesktopProcess = {});
// Whether the process runs the installed program of one of processNames.
bool isInstalledProgramNamed(qint64 pid, const QStringList &processNames);
} // namespace DesktopProcess
