#include "LogindLockStateSource.h"

#include "PlatformInfo.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

namespace {

// A blocking call on the main thread must not hang the poll when logind is slow.
constexpr int callTimeoutMs = 500;

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

LogindLockStateSource::LogindLockStateSource(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : LockStateSource(parent), m_system(std::move(systemBus)), m_session(std::move(sessionBus))
{
    m_sessionPath = resolveSessionPath();
    if (m_system.isConnected()) {
        m_system.connect(logindService, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                         SLOT(onPrepareForSleep(bool)));
        if (!m_sessionPath.isEmpty()) {
            m_system.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Lock"), this,
                             SLOT(onLock()));
            m_system.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Unlock"), this,
                             SLOT(onUnlock()));
            m_system.connect(logindService, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
                             this, SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
        }
    }
    if (m_session.isConnected())
        m_session.connect(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("ActiveChanged"),
                          this, SLOT(onScreenSaverActiveChanged(bool)));
}

QString LogindLockStateSource::resolveSessionPath() const
{
    if (!m_system.isConnected())
        return {};
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call = sessionId.isEmpty()
        ? QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSessionByPID"))
        : QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSession"));
    if (sessionId.isEmpty())
        call << quint32(::getpid());
    else
        call << sessionId;
    const QDBusReply<QDBusObjectPath> reply = m_system.call(call, QDBus::Block, callTimeoutMs);
    return reply.isValid() ? reply.value().path() : QString();
}

bool LogindLockStateSource::isScreenLocked() const
{
    if (m_sessionPath.isEmpty() || !m_system.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface,
                                                      QStringLiteral("Get"));
    call << sessionInterface << QStringLiteral("LockedHint");
    const QDBusReply<QDBusVariant> reply = m_system.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return false;
    const QVariant value = reply.value().variant();
    // Anything but a Boolean counts as unlocked.
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

bool LogindLockStateSource::isActiveX11SessionOn(const QString &x11Display) const
{
    if (m_sessionPath.isEmpty() || !m_system.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface,
                                                      QStringLiteral("GetAll"));
    call << sessionInterface;
    const QDBusReply<QVariantMap> reply = m_system.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return false;
    const QVariantMap properties = reply.value();
    const QVariant active = properties.value(QStringLiteral("Active"));
    const QVariant type = properties.value(QStringLiteral("Type"));
    const QVariant display = properties.value(QStringLiteral("Display"));
    return active.metaType().id() == QMetaType::Bool && active.toBool()
        && type.metaType().id() == QMetaType::QString && type.toString() == u"x11"
        && display.metaType().id() == QMetaType::QString
        && PlatformInfo::isSameLocalX11Display(display.toString(), x11Display);
}

void LogindLockStateSource::onLock()
{
    Q_EMIT screenLocked();
}

void LogindLockStateSource::onUnlock()
{
    Q_EMIT screenUnlocked();
}

void LogindLockStateSource::onPrepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindLockStateSource::onScreenSaverActiveChanged(bool active)
{
    if (active)
        Q_EMIT screensDidSleep();
    else
        Q_EMIT screenSaverDidStop();
}

void LogindLockStateSource::onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                       const QStringList &invalidated)
{
    if (interface != sessionInterface)
        return;
    if (changed.contains(QStringLiteral("LockedHint")) || invalidated.contains(QStringLiteral("LockedHint"))) {
        const QVariant hint = changed.value(QStringLiteral("LockedHint"));
        const bool locked = hint.isValid() ? hint.toBool() : isScreenLocked();
        if (locked)
            Q_EMIT screenLocked();
        else
            Q_EMIT screenUnlocked();
    }
    const QVariant active = changed.value(QStringLiteral("Active"));
    if (active.isValid() && active.toBool())
        Q_EMIT sessionBecameActive();
}
