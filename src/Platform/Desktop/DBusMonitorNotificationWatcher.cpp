#include "DBusMonitorNotificationWatcher.h"

QStringList DBusMonitorNotificationWatcher::arguments()
{
    return {QStringLiteral("--session"),
            QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'")};
}

bool DBusMonitorNotificationWatcher::isDeliveryLine(QByteArrayView line)
{
    // The header line of a monitored message; its arguments follow on lines of their own.
    return line.startsWith("method call ") && line.contains("interface=org.freedesktop.Notifications;")
           && line.contains("member=Notify");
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
