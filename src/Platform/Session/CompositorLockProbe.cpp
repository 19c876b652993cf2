#include "CompositorLockProbe.h"

#include "DesktopProcess.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
// A limit, not a wait: a busy compositor drawing its lock screen may take seconds to answer, and
// no answer counts as not locked.
constexpr int screenSaverTimeoutMs = 5000;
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
    // KWin tells its input method whether the focused window's text field takes text.
    return {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), {QStringLiteral("kwin_wayland")},
            QStringLiteral("org.kde.KWin"), QStringLiteral("/VirtualKeyboard"), QStringLiteral("org.kde.kwin.VirtualKeyboard"),
            QStringLiteral("activeClientSupportsTextInput")};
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

bool CompositorLockProbe::isPromptUp(const ScreenLocker &locker)
{
    if (locker.prompt != ScreenLocker::Prompt::compositorDialog)
        return ScreenLockerProbe::isPromptUp(locker);
    const std::optional<ScreenLocker> holder = lockerHoldingScreen(true);
    if (!holder || holder->name != locker.name || m_service.promptProperty.isEmpty())
        return false;
    const QString owner = DesktopProcess::ownerIfProcess(m_bus, m_service.promptService, m_service.ownerProcesses);
    if (owner.isEmpty())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(owner, m_service.promptPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << m_service.promptInterface << m_service.promptProperty;
    const QDBusReply<QDBusVariant> value = m_bus.call(call, QDBus::Block, screenSaverTimeoutMs);
    return value.isValid() && value.value().variant().toBool();
}
