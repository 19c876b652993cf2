#include "FreedesktopDesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace {
Q_LOGGING_CATEGORY(lcNotifications, "app.fenwold.brimlet.notifications")
} // namespace

DesktopNotifier &DesktopNotifier::shared()
{
    static FreedesktopDesktopNotifier notifier(QDBusConnection::sessionBus());
    return notifier;
}

FreedesktopDesktopNotifier::FreedesktopDesktopNotifier(QDBusConnection connection, QObject *parent)
    : DesktopNotifier(parent)
    , m_connection(std::move(connection))
{
}

bool FreedesktopDesktopNotifier::serviceAvailable() const
{
    if (!m_connection.isConnected() || !m_connection.interface())
        return false;
    QDBusConnectionInterface *bus = m_connection.interface();
    return bus->isServiceRegistered(service).value() || bus->activatableServiceNames().value().contains(service);
}

void FreedesktopDesktopNotifier::post(const QString &title, const QString &body)
{
    if (!serviceAvailable()) {
        if (!m_reportedMissing)
            qCWarning(lcNotifications) << "no desktop notification service on the session bus; notifications are not shown";
        m_reportedMissing = true;
        return;
    }
    m_reportedMissing = false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // The desktop's default sound: the sound theme's name for a new message.
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    call << applicationName << uint(0) << QString() << title << body << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            qCWarning(lcNotifications) << "notification refused:" << reply.error().message();
        finished->deleteLater();
    });
}
