#include "DesktopProcess.h"

#include "ScreenLocker.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int busTimeoutMs = 1000;
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

} // namespace

bool DesktopProcess::isOwnProcessNamed(qint64 pid, const QStringList &processNames)
{
    if (pid <= 0)
        return false;
    struct stat info {};
    if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    const QString name = ScreenLockers::processName(pid);
    return !name.isEmpty() && processNames.contains(name);
}

QString DesktopProcess::ownerIfProcess(const QDBusConnection &bus, const QString &name, const QStringList &processNames)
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
    if (!pid.isValid() || !isOwnProcessNamed(pid.value(), processNames))
        return {};
    return owner.value();
}
