#pragma once

#include "ScreenLockerProbe.h"

#include <QDBusConnection>

// GNOME Shell's own lock screen on Wayland: it counts while logind's hint says locked and GNOME
// Shell's screen shield (org.gnome.Shell.ScreenShield, owned by the gnome-shell process of this
// user) answers GetActive with true, asked afresh every time. Its ActiveChanged signals, heard
// only from that owner, say when to ask.
class GnomeShellLockProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    explicit GnomeShellLockProbe(QDBusConnection sessionBus, QObject *parent = nullptr);

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;

    static inline const QString shieldService = QStringLiteral("org.gnome.Shell.ScreenShield");
    static inline const QString screenSaverPath = QStringLiteral("/org/gnome/ScreenSaver");
    static inline const QString screenSaverInterface = QStringLiteral("org.gnome.ScreenSaver");

private Q_SLOTS:
    void onActiveChanged(bool active);

private:
    QDBusConnection m_bus;
};
