#include "CompositorLockProbe.h"

#include "DesktopProcess.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {
constexpr int screenSaverTimeoutMs = 1000;
} // namespace

CompositorLockProbe::CompositorLockProbe(QDBusConnection sessionBus, Service service, QObject *parent)
    : ScreenLockerProbe(parent), m_bus(std::move(sessionBus)), m_service(std::move(service))
{
    // The bus delivers only signals whose sender owns the name at that moment.
    m_bus.connect(m_service.name, m_service.path, m_service.interface, QStringLiteral("ActiveChanged"), this,
                  SLOT(onActiveChanged(bool)));
}

CompositorLockProbe::Service CompositorLockProbe::gnomeShell()
{
    return {QStringLiteral("org.gnome.Shell.ScreenShield"), QStringLiteral("/org/gnome/ScreenSaver"),
            QStringLiteral("org.gnome.ScreenSaver"), {QStringLiteral("gnome-shell")}};
}

CompositorLockProbe::Service CompositorLockProbe::kwin()
{
    return {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), {QStringLiteral("kwin_wayland")}};
}

void CompositorLockProbe::onActiveChanged(bool)
{
    Q_EMIT screenMayHaveChanged();
}

std::optional<ScreenLocker> CompositorLockProbe::lockerHoldingScreen(bool sessionReportsLocked)
{
    if (!sessionReportsLocked || m_service.ownerProcesses.isEmpty())
        return std::nullopt;
    const QString owner = DesktopProcess::ownerIfProcess(m_bus, m_service.name, m_service.ownerProcesses);
    if (owner.isEmpty())
        return std::nullopt;
    // Asked of the owner just checked, not of whoever holds the name by now.
    const QDBusMessage call = QDBusMessage::createMethodCall(owner, m_service.path, m_service.interface,
                                                            QStringLiteral("GetActive"));
    const QDBusReply<bool> active = m_bus.call(call, QDBus::Block, screenSaverTimeoutMs);
    if (!active.isValid() || !active.value())
        return std::nullopt;
    return ScreenLockers::byProcessName(m_service.ownerProcesses.first());
}
