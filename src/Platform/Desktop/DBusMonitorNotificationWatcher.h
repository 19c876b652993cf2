#pragma once

#include "DBusWireHeader.h"
#include "NotificationWatcher.h"

#include <QPointer>
#include <QProcess>

#include <deque>
#include <utility>

// Pairs the notification calls seen on the bus with their answers: a call that expects an answer is
// a delivery only once the server answered it without an error (GNOME Shell refuses an unknown
// application's GNotification with InvalidApp); a call that expects none (GLib's own GNotification
// sends it so) is one as soon as it is seen, as nothing more will tell.
class NotificationDeliveryTracker {
public:
    // Calls still waiting for their answer; the oldest are forgotten beyond this.
    static constexpr std::size_t pendingLimit = 64;
    static bool isDeliveryCall(const DBusWireHeader &header);
    // True when this message completes a delivery.
    bool observe(const DBusWireHeader &header);
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    // The caller's unique name and the call's serial.
    std::deque<std::pair<QByteArray, quint32>> m_pending;
};

// Watches the session bus with a `dbus-monitor --binary` child: every `Notify` call to the
// notification service, and every `AddNotification` to GNOME Shell (GNotification) or to the
// desktop portal, with the answers of those three services, paired by the tracker above. Output is
// read as whole messages as it arrives, so a message split across reads is still seen once.
class DBusMonitorNotificationWatcher final : public NotificationWatcher {
    Q_OBJECT
public:
    static QString defaultProgram() { return QStringLiteral("/usr/bin/dbus-monitor"); }
    static QStringList arguments();

    explicit DBusMonitorNotificationWatcher(QString program = defaultProgram(), QObject *parent = nullptr);
    ~DBusMonitorNotificationWatcher() override;

    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    void readMessages();

    QString m_program;
    QPointer<QProcess> m_process;
    QByteArray m_unread;
    NotificationDeliveryTracker m_tracker;
};
