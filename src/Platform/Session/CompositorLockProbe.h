#pragma once

#include "ScreenLockerProbe.h"

#include <QDBusConnection>
#include <QStringList>

// A lock screen the Wayland compositor draws itself (GNOME Shell's shield, KDE's locker in KWin):
// it counts while logind's hint says locked and the desktop's screen-saver service, owned by the
// compositor's own process of this user, answers GetActive with true, asked afresh every time.
// Its ActiveChanged signals, heard only from that service's owner, say when to ask.
class CompositorLockProbe final : public ScreenLockerProbe {
    Q_OBJECT
public:
    struct Service {
        QString name, path, interface;
        // The process names the service's owner may have; the first names the locker.
        QStringList ownerProcesses;
        // A boolean property of the compositor that is true while a text field of the focused
        // window has the keyboard (name, path, interface, property); none: no such sign.
        QString promptService, promptPath, promptInterface, promptProperty;
    };
    CompositorLockProbe(QDBusConnection sessionBus, Service service, QObject *parent = nullptr);

    // GNOME Shell's own shield (org.gnome.Shell.ScreenShield, owned by gnome-shell).
    static Service gnomeShell();
    // KWin's locker (org.freedesktop.ScreenSaver, owned by kwin_wayland).
    static Service kwin();

    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override;
    // For a compositor with a prompt sign: while its lock screen holds (only its windows get the
    // focus then), the compositor, the same installed program, says that a text field has the
    // keyboard: KWin's greeter has focused its password field.
    bool isPromptUp(const ScreenLocker &locker) override;

private Q_SLOTS:
    void onActiveChanged(bool active);

private:
    QDBusConnection m_bus;
    Service m_service;
};
