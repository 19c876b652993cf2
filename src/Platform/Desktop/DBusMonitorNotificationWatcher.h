#pragma once

#include "NotificationWatcher.h"

#include <QPointer>
#include <QProcess>

// Watches the session bus with a `dbus-monitor` child: every `Notify` call to the notification
// service, and every `AddNotification` to GNOME Shell (GNotification) or to the desktop portal, is
// one delivery. Output is read line by line as it arrives, so a call split across reads
// is still seen once.
class DBusMonitorNotificationWatcher final : public NotificationWatcher {
    Q_OBJECT
public:
    static QString defaultProgram() { return QStringLiteral("/usr/bin/dbus-monitor"); }
    static QStringList arguments();
    // One line of the monitor's output announces a delivery.
    static bool isDeliveryLine(QByteArrayView line);

    explicit DBusMonitorNotificationWatcher(QString program = defaultProgram(), QObject *parent = nullptr);
    ~DBusMonitorNotificationWatcher() override;

    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    void readLines();

    QString m_program;
    QPointer<QProcess> m_process;
};
