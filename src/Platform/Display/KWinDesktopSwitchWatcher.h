#pragma once

#include "DesktopSwitchWatcher.h"

#include <QDBusConnection>

// KWin's virtual-desktop manager on the session bus (KDE Plasma on Wayland, where no EWMH property
// exists): `currentChanged` from org.kde.KWin.VirtualDesktopManager. Only KWin's own bus name is
// listened to.
class KWinDesktopSwitchWatcher final : public DesktopSwitchWatcher {
    Q_OBJECT
public:
    explicit KWinDesktopSwitchWatcher(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

private Q_SLOTS:
    void currentChanged(const QString &desktopId);

private:
    QString m_current;
};
