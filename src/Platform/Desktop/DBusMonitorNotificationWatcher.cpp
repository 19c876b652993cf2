#include "DBusMonitorNotificationWatcher.h"

#include <algorithm>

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
// The services that answer them: their answers are watched too.
constexpr const char *deliveryServices[] = {
    "org.freedesktop.Notifications",
    "org.gtk.Notifications",
    "org.freedesktop.portal.Desktop",
};
} // namespace

bool NotificationDeliveryTracker::isDeliveryCall(const DBusWireHeader &header)
{
    if (header.type != DBusWireHeader::Type::methodCall)
        return false;
    for (const DeliveryCall &call : deliveryCalls)
        if (header.interface == call.interface && header.member == call.member)
            return true;
    return false;
}

bool NotificationDeliveryTracker::observe(const DBusWireHeader &header)
{
    if (isDeliveryCall(header)) {
        if (header.noReplyExpected)
            return true;
        m_pending.emplace_back(header.sender, header.serial);
        if (m_pending.size() > pendingLimit)
            m_pending.pop_front();
        return false;
    }
    if (header.type != DBusWireHeader::Type::methodReturn && header.type != DBusWireHeader::Type::error)
        return false;
    const auto call = std::find(m_pending.begin(), m_pending.end(), std::pair(header.destination, header.replySerial));
    if (call == m_pending.end())
        return false;
    m_pending.erase(call);
    return header.type == DBusWireHeader::Type::methodReturn;
}

QStringList DBusMonitorNotificationWatcher::arguments()
{
    QStringList arguments{QStringLiteral("--session"), QStringLiteral("--binary")};
    for (const DeliveryCall &call : deliveryCalls)
        arguments << QStringLiteral("type='method_call',interface='%1',member='%2'")
                         .arg(QLatin1String(call.interface), QLatin1String(call.member));
    // The bus matches a well-known name against the sender that owns it.
    for (const char *service : deliveryServices)
        arguments << QStringLiteral("type='method_return',sender='%1'").arg(QLatin1String(service))
                  << QStringLiteral("type='error',sender='%1'").arg(QLatin1String(service));
    return arguments;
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
    m_unread.clear();
    m_tracker = {};
    auto *process = new QProcess(this);
    m_process = process;
    // Nobody reads the monitor's errors: an unread pipe would fill and stall it.
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(m_program);
    process->setArguments(arguments());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == m_process)
            readMessages();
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

void DBusMonitorNotificationWatcher::readMessages()
{
    if (!m_process)
        return;
    m_unread += m_process->readAllStandardOutput();
    qsizetype at = 0;
    while (true) {
        const QByteArrayView rest = QByteArrayView(m_unread).sliced(at);
        const std::optional<qsizetype> length = DBusWireHeader::messageLength(rest);
        if (!length) {
            // Bytes that are no message: the stream cannot be followed from here on.
            if (rest.size() >= 16)
                at = m_unread.size();
            break;
        }
        if (rest.size() < *length)
            break;
        if (const std::optional<DBusWireHeader> header = DBusWireHeader::read(rest.first(*length));
            header && m_tracker.observe(*header))
            Q_EMIT deliveryObserved();
        at += *length;
    }
    m_unread.remove(0, at);
}
