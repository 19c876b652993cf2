#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// Who stands behind a well-known name on a bus: any client may take a name while nobody holds it,
// so a desktop service counts only while its owner is one of the desktop's own processes.
namespace DesktopProcess {
// The owner's unique bus name when the name is owned by a process of this user that runs the
// installed program of one of processNames (ScreenLockers::isInstalledProgram); empty otherwise.
// Blocks for the bus's answers.
QString ownerIfProcess(const QDBusConnection &bus, const QString &name, const QStringList &processNames);
// Whether the process runs the installed program of one of processNames.
bool isInstalledProgramNamed(qint64 pid, const QStringList &processNames);
} // namespace DesktopProcess
