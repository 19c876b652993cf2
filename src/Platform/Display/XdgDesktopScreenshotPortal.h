#pragma once

#include "ScreenshotPortal.h"

#include <QDBusConnection>

// Screenshots through xdg-desktop-portal's org.freedesktop.portal.Screenshot (served by the
// desktop's backend: GNOME's, KDE's or wlroots').
class XdgDesktopScreenshotPortal : public ScreenshotPortal {
    Q_OBJECT
public:
    explicit XdgDesktopScreenshotPortal(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void take(bool interactive, std::function<void(const Result &)> done) override;

private:
    QDBusConnection m_bus;
    quint64 m_requests = 0;
};
