#include "LogindSleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

LogindSleepInhibitor::LogindSleepInhibitor(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : SleepInhibitor(parent)
    , m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
{
}

LogindSleepInhibitor *LogindSleepInhibitor::shared()
{
    static auto *inhibitor = new LogindSleepInhibitor(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    return inhibitor;
}

int LogindSleepInhibitor::heldCount() const
{
    int held = 0;
    for (const auto &[token, hold] : m_holds)
        held += hold.wanted && hold.kind != Kind::pending;
    return held;
}

quint64 LogindSleepInhibitor::inhibit(const QString &reason)
{
    const quint64 token = ++m_lastToken;
    m_holds[token].reason = reason;
    askGnomeSession(token);
    return token;
}

void LogindSleepInhibitor::call(QDBusConnection &bus, const QDBusMessage &message, quint64 token,
                                std::function<void(Hold &, const QDBusMessage &)> answered)
{
    // A disconnected bus never answers a call: that is a failure now, not a wait forever.
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(this, [this, token, answered, message] {
            if (const auto hold = m_holds.find(token); hold != m_holds.end())
                answered(hold->second, message.createErrorReply(QDBusError::Disconnected, QStringLiteral("no bus")));
        }, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, int(callTimeLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token, answered](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (const auto hold = m_holds.find(token); hold != m_holds.end())
            answered(hold->second, finished->reply());
    });
}

void LogindSleepInhibitor::fallBack(quint64 token, const QString &failure, void (LogindSleepInhibitor::*next)(quint64))
{
    Hold &hold = m_holds.at(token);
    hold.failures.append(failure);
    if (!hold.wanted) {
        m_holds.erase(token);
        return;
    }
    if (next) {
        (this->*next)(token);
        return;
    }
    const QString message = hold.failures.join(QStringLiteral("; "));
    m_holds.erase(token);
    Q_EMIT inhibitFailed(token, message);
}

void LogindSleepInhibitor::askGnomeSession(quint64 token)
{
    const Hold &hold = m_holds.at(token);
    QDBusMessage message = QDBusMessage::createMethodCall(gnomeSessionService, gnomeSessionPath, gnomeSessionService,
                                                          QStringLiteral("Inhibit"));
    message << gnomeSessionApplication << uint(0) << hold.reason << gnomeSessionFlags;
    call(m_sessionBus, message, token, [this, token](Hold &hold, const QDBusMessage &reply) {
        const QDBusPendingReply<uint> answer(reply);
        if (reply.type() == QDBusMessage::ErrorMessage || answer.isError()) {
            fallBack(token, QStringLiteral("gnome-session: ") + reply.errorMessage(), &LogindSleepInhibitor::askLogind);
            return;
        }
        hold.kind = Kind::gnomeSession;
        hold.cookie = answer.value();
        if (!hold.wanted) {
            endHold(hold);
            m_holds.erase(token);
        }
    });
}

void LogindSleepInhibitor::askLogind(quint64 token)
{
    const Hold &hold = m_holds.at(token);
    QDBusMessage message = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("Inhibit"));
    message << what << who << hold.reason << mode;
    call(m_systemBus, message, token, [this, token](Hold &hold, const QDBusMessage &reply) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> answer(reply);
        if (reply.type() == QDBusMessage::ErrorMessage || !answer.value().isValid()) {
            fallBack(token,
                     QStringLiteral("logind: ")
                         + (reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage()
                                                                       : QStringLiteral("no inhibitor descriptor")),
                     &LogindSleepInhibitor::askScreenSaver);
            return;
        }
        // Released meanwhile: the descriptor closes when the reply goes.
        if (!hold.wanted) {
            m_holds.erase(token);
            return;
        }
        hold.kind = Kind::logind;
        hold.descriptor = answer.value();
    });
}

void LogindSleepInhibitor::askScreenSaver(quint64 token)
{
    const Hold &hold = m_holds.at(token);
    QDBusMessage message
        = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("Inhibit"));
    message << who << hold.reason;
    call(m_sessionBus, message, token, [this, token](Hold &hold, const QDBusMessage &reply) {
        const QDBusPendingReply<uint> answer(reply);
        if (reply.type() == QDBusMessage::ErrorMessage || answer.isError()) {
            fallBack(token, QStringLiteral("screen saver: ") + reply.errorMessage(), &LogindSleepInhibitor::askPortal);
            return;
        }
        hold.kind = Kind::screenSaver;
        hold.cookie = answer.value();
        if (!hold.wanted) {
            endHold(hold);
            m_holds.erase(token);
        }
    });
}

void LogindSleepInhibitor::askPortal(quint64 token)
{
    const Hold &hold = m_holds.at(token);
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Inhibit"));
    message << QString() << portalFlags << QVariantMap{{QStringLiteral("reason"), hold.reason}};
    call(m_sessionBus, message, token, [this, token](Hold &hold, const QDBusMessage &reply) {
        const QDBusPendingReply<QDBusObjectPath> answer(reply);
        if (reply.type() == QDBusMessage::ErrorMessage || answer.isError() || answer.value().path().isEmpty()) {
            fallBack(token, QStringLiteral("portal: ") + reply.errorMessage(), nullptr);
            return;
        }
        hold.kind = Kind::portal;
        hold.handle = answer.value().path();
        if (!hold.wanted) {
            endHold(hold);
            m_holds.erase(token);
        }
    });
}

void LogindSleepInhibitor::endHold(const Hold &hold)
{
    // logind's descriptor closes with the hold's record; the others are given back.
    if (hold.kind == Kind::gnomeSession) {
        QDBusMessage message = QDBusMessage::createMethodCall(gnomeSessionService, gnomeSessionPath,
                                                              gnomeSessionService, QStringLiteral("Uninhibit"));
        message << hold.cookie;
        m_sessionBus.asyncCall(message, int(callTimeLimit.count()));
    } else if (hold.kind == Kind::screenSaver) {
        QDBusMessage message = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                                              QStringLiteral("UnInhibit"));
        message << hold.cookie;
        m_sessionBus.asyncCall(message, int(callTimeLimit.count()));
    } else if (hold.kind == Kind::portal) {
        m_sessionBus.asyncCall(QDBusMessage::createMethodCall(portalService, hold.handle,
                                                              QStringLiteral("org.freedesktop.portal.Request"),
                                                              QStringLiteral("Close")),
                               int(callTimeLimit.count()));
    }
}

void LogindSleepInhibitor::release(quint64 token)
{
    const auto hold = m_holds.find(token);
    if (hold == m_holds.end())
        return;
    if (hold->second.kind == Kind::pending) {
        hold->second.wanted = false;  // ended when its reply comes
        return;
    }
    endHold(hold->second);
    // Erasing closes our copy of logind's descriptor, which ends that hold.
    m_holds.erase(hold);
}
