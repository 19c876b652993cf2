#include "LogindSleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

LogindSleepInhibitor::LogindSleepInhibitor(QDBusConnection systemBus, QObject *parent)
    : SleepInhibitor(parent)
    , m_bus(std::move(systemBus))
{
}

LogindSleepInhibitor *LogindSleepInhibitor::shared()
{
    static auto *inhibitor = new LogindSleepInhibitor(QDBusConnection::systemBus());
    return inhibitor;
}

quint64 LogindSleepInhibitor::inhibit(const QString &reason)
{
    const quint64 token = ++m_lastToken;
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("Inhibit"));
    call << what << who << reason << mode;
    m_pending[token] = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        const auto pending = m_pending.find(token);
        const bool wanted = pending != m_pending.end() && pending->second;
        if (pending != m_pending.end())
            m_pending.erase(pending);
        if (reply.isError()) {
            if (wanted)
                Q_EMIT inhibitFailed(token, reply.error().message());
            return;
        }
        QDBusUnixFileDescriptor descriptor = reply.value();
        if (!descriptor.isValid()) {
            if (wanted)
                Q_EMIT inhibitFailed(token, QStringLiteral("logind returned no inhibitor descriptor"));
            return;
        }
        // Released meanwhile: the descriptor closes when it goes out of scope here.
        if (wanted)
            m_held.emplace(token, std::move(descriptor));
    });
    return token;
}

void LogindSleepInhibitor::release(quint64 token)
{
    if (const auto pending = m_pending.find(token); pending != m_pending.end())
        pending->second = false;
    // Erasing closes our copy of the descriptor, which ends the hold.
    m_held.erase(token);
}
