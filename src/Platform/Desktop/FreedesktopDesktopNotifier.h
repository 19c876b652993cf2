#pragma once

#include "DesktopNotifier.h"

#include <QDBusConnection>

// org.freedesktop.Notifications.Notify on a session bus. A notification is sent only while the
// service is running or can be started by the bus; a missing service is logged once (again only
// after it has been seen in between). The desktop has no permission to ask for.
class FreedesktopDesktopNotifier final : public DesktopNotifier {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString applicationName = QStringLiteral("Brimlet");

    explicit FreedesktopDesktopNotifier(QDBusConnection connection, QObject *parent = nullptr);

    void requestAuthorization() override {}
    void post(const QString &title, const QString &body) override;

private:
    bool serviceAvailable() const;

    QDBusConnection m_connection;
    bool m_reportedMissing = false;
};
