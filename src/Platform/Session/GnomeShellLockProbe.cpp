#include "GnomeShellLockProbe.h"

#include "DesktopProcess.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {
constexpr int shieldTimeoutMs = 1000;
} // namespace

GnomeShellLockProbe::GnomeShellLockProbe(QDBusConnection sessionBus, QObject *parent)
    : ScreenLockerProbe(parent), m_bus(std::move(sessionBus))
{
    // The bus delivers only signals whose sender owns the name at that moment.
    m_bus.connect(shieldService, screenSaverPath, screenSaverInterface, QStringLiteral("ActiveChanged"), this,
                  SLOT(onActiveChanged(bool)));
}

void GnomeShellLockProbe::onActiveChanged(bool)
{
    Q_EMIT screenMayHaveChanged();
}

std::optional<ScreenLocker> GnomeShellLockProbe::lockerHoldingScreen(bool sessionReportsLocked)
{
    if (!sessionReportsLocked)
        return std::nullopt;
    const QString owner = DesktopProcess::ownerIfProcess(m_bus, shieldService, {QStringLiteral("gnome-shell")});
    if (owner.isEmpty())
        return std::nullopt;
    // Asked of the owner just checked, not of whoever holds the name by now.
    const QDBusMessage call = QDBusMessage::createMethodCall(owner, screenSaverPath, screenSaverInterface,
                                                            QStringLiteral("GetActive"));
    const QDBusReply<bool> active = m_bus.call(call, QDBus::Block, shieldTimeoutMs);
    if (!active.isValid() || !active.value())
        return std::nullopt;
    return ScreenLockers::byProcessName(u"gnome-shell");
}
