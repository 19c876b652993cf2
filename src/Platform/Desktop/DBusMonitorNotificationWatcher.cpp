#include "DBusMonitorNotificationWatcher.h"

namespace {
// The three ways a notification reaches the desktop: the notification service itself, GNotification
// to the shell (GNOME applications), and the desktop portal (sandboxed applications).
struct DeliveryCall {
    const char *interface;
    const char *member;
};
constexpr DeliveryCall deliveryCalls[] = {
    {"org.freedesktop.Notifications", "Notify"},
    {"org.gtk.Notifications", "AddNotification"},
    {"org.freedesktop.portal.Notification", "AddNotification"},
};
} // namespace

QStringList DBusMonitorNotificationWatcher::arguments()
{
    QStringList arguments{QStringLiteral("--session")};
    for (const DeliveryCall &call : deliveryCalls)
        arguments << QStringLiteral("type='method_call',interface='%1',member='%2'")
                         .arg(QLatin1String(call.interface), QLatin1String(call.member));
    return arguments;
}

bool DBusMonitorNotificationWatcher::isDeliveryLine(QByteArrayView line)
{
    // The header line of a monitored message; its arguments follow on lines of their own.
    if (!line.startsWith("method call "))
        return false;
    for (const DeliveryCall &call : deliveryCalls) {
        if (line.contains(QByteArray("interface=") + call.interface + ';')
            && line.contains(QByteArray("member=") + call.member))
            return true;
    }
    return false;
}

DBusMonitorNotificationWatcher::DBusMonitorNotificationWatcher(QString program, QObject *parent)
    : NotificationWatcher(parent)
    , m_program(std::move(program))
{
}

DBusMonitorNotificationWatcher::~DBusMonitorNotificationWatcher()
{
    stop();
}

void DBusMonitorNotificationWatcher::start()
{
    stop();
    auto *process = new QProcess(this);
    m_process = process;
    // Nobody reads the monitor's errors: an unread pipe would fill and stall it.
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(m_program);
    process->setArguments(arguments());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == m_process)
            readLines();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && process == m_process)
            Q_EMIT failedToStart(process->errorString());
    });
    process->start(QIODevice::ReadOnly);
}

void DBusMonitorNotificationWatcher::stop()
{
    QProcess *process = m_process.data();
    m_process.clear();
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    process->deleteLater();
}

bool DBusMonitorNotificationWatcher::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void DBusMonitorNotificationWatcher::readLines()
{
    while (m_process && m_process->canReadLine()) {
        const QByteArray line = m_process->readLine();
        if (isDeliveryLine(line))
            Q_EMIT deliveryObserved();
    }
}
