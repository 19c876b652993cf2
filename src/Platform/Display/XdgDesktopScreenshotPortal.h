#pragma once

#include "ScreenshotPortal.h"

#include <QDBusConnection>
#include <QVariantMap>

// Screenshots through xdg-desktop-portal's org.freedesktop.portal.Screenshot (served by the
// desktop's backend: GNOME's, KDE's or wlroots'). The answer comes as the Response signal of a
// request object whose path follows from our bus name and a token of ours, so it is subscribed to
// before the call.
class XdgDesktopScreenshotPortal : public ScreenshotPortal {
    Q_OBJECT
public:
    explicit XdgDesktopScreenshotPortal(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void take(bool interactive, std::function<void(const Result &)> done) override;

    // The request path the portal uses for a token on a connection with this unique name.
    static QString requestPath(const QString &uniqueName, const QString &token);

private:
    QDBusConnection m_bus;
    quint64 m_requests = 0;
};

// One request of the portal: listens for its Response and answers once, then goes.
class XdgScreenshotPortalRequest : public QObject {
    Q_OBJECT
public:
    XdgScreenshotPortalRequest(QDBusConnection bus, std::function<void(const ScreenshotPortal::Result &)> done,
                               QObject *parent);
    bool listen(const QString &path);
    void answer(const ScreenshotPortal::Result &result);

public Q_SLOTS:
    void response(uint code, const QVariantMap &results);

private:
    QDBusConnection m_bus;
    std::function<void(const ScreenshotPortal::Result &)> m_done;
    QString m_path;
};
