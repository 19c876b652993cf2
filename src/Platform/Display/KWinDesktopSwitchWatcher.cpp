#include "KWinDesktopSwitchWatcher.h"

KWinDesktopSwitchWatcher::KWinDesktopSwitchWatcher(QDBusConnection bus, QObject *parent)
    : DesktopSwitchWatcher(parent)
{
    bus.connect(QStringLiteral("org.kde.KWin"), QStringLiteral("/VirtualDesktopManager"),
                QStringLiteral("org.kde.KWin.VirtualDesktopManager"), QStringLiteral("currentChanged"), this,
                SLOT(currentChanged(QString)));
}

void KWinDesktopSwitchWatcher::currentChanged(const QString &desktopId)
{
    if (desktopId == m_current)
        return;
    m_current = desktopId;
    Q_EMIT activeDesktopChanged();
}
