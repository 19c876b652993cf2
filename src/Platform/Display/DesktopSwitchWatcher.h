#pragma once

#include <QObject>

#include <memory>

// Announces that the desktop switched to another virtual desktop (workspace).
class DesktopSwitchWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The watcher of the running desktop: the window manager's EWMH property on X11 (and Xwayland
    // clients), KWin's virtual-desktop manager on KDE Wayland; none where the desktop announces no
    // switch (GNOME on Wayland).
    static std::unique_ptr<DesktopSwitchWatcher> createForSession(QObject *parent = nullptr);

Q_SIGNALS:
    void activeDesktopChanged();
};
