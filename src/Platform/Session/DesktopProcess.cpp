#include "DesktopProcess.h"

#include "ScreenLocker.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {

// A limit for the bus's answers on a busy machine.
constexpr int busTimeoutMs = 5000;
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

} // namespace

bool DesktopProcess::isInstalledProgramNamed(qint64 pid, const QStringList &processNames)
{
    const QString name = ScreenLockers::processName(pid);
    return !name.isEmpty() && processNames.contains(name) && ScreenLockers::isInstalledProgram(pid, name);
}

QString DesktopProcess::ownerIfProcess(const QDBusConnection &bus, const QString &name, const QStringList &processNames,
                                       const std::function<bool(qint64 pid)> &isDesktopProcess)
{
    QDBusMessage ownerCall = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetNameOwner"));
    ownerCall << name;
    const QDBusReply<QString> owner = bus.call(ownerCall, QDBus::Block, busTimeoutMs);
    if (!owner.isValid() || owner.value().isEmpty())
        return {};
    QDBusMessage pidCall = QDBusMessage::createMethodCall(busService, busPath, busService,
                                                         QStringLiteral("GetConnectionUnixProcessID"));
    pidCall << owner.value();
    const QDBusReply<uint> pid = bus.call(pidCall, QDBus::Block, busTimeoutMs);
    if (!pid.isValid()
        || !(isDesktopProcess ? isDesktopProcess(pid.value()) : isInstalledProgramNamed(pid.value(), processNames)))
        return {};
    return owner.value();
}
