#include "LogindLockStateSource.h"

#include "PlatformInfo.h"
#include "ScreenLockerProbe.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// After a window change, the locker may take a moment to grab the keyboard: ask again a few times.
constexpr std::array<Duration, 4> probeDelays{100ms, 600ms, 1500ms, 3000ms};

template<typename Reply>
void whenAnswered(const QDBusPendingCall &call, QObject *context, std::function<void(const Reply &)> answered,
                  std::function<void()> failed = {})
{
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered), failed = std::move(failed)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const Reply reply = *finished;
                         if (!reply.isError())
                             answered(reply);
                         else if (failed)
                             failed();
                     });
}

} // namespace

LogindLockStateSource::LogindLockStateSource(QDBusConnection systemBus, QDBusConnection sessionBus,
                                             ScreenLockerProbe *probe, Scheduler &scheduler, QObject *parent)
    : LockStateSource(parent), m_system(std::move(systemBus)), m_session(std::move(sessionBus)), m_probe(probe),
      m_scheduler(scheduler), m_isDesktopScreenSaver(&ScreenLockers::isDesktopScreenSaverProcess)
{
    if (m_system.isConnected()) {
        m_system.connect(logindService, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                         SLOT(onPrepareForSleep(bool)));
        requestSessionPath();
    }
    if (m_session.isConnected())
        m_session.connect(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("ActiveChanged"),
                          this, SLOT(onScreenSaverActiveChanged(bool, QDBusMessage)));
    if (m_probe) {
        connect(m_probe, &ScreenLockerProbe::screenMayHaveChanged, this, &LogindLockStateSource::scheduleProbes);
        probeNow();
    }
}

void LogindLockStateSource::setScreenSaverOwnerCheck(std::function<bool(qint64)> isDesktopScreenSaver)
{
    m_isDesktopScreenSaver = std::move(isDesktopScreenSaver);
}

void LogindLockStateSource::requestSessionPath()
{
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call = sessionId.isEmpty()
        ? QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSessionByPID"))
        : QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSession"));
    if (sessionId.isEmpty())
        call << quint32(::getpid());
    else
        call << sessionId;
    whenAnswered<QDBusPendingReply<QDBusObjectPath>>(
        m_system.asyncCall(call), this,
        [this](const QDBusPendingReply<QDBusObjectPath> &reply) { watchSession(reply.value().path()); });
}

void LogindLockStateSource::watchSession(const QString &path)
{
    if (path.isEmpty() || !m_sessionPath.isEmpty())
        return;
    m_sessionPath = path;
    m_system.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
    m_system.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    m_system.connect(logindService, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    requestSessionProperties();
    requestDisplayServerSession();
}

void LogindLockStateSource::requestDisplayServerSession()
{
    const qint64 serverPid = m_probe ? m_probe->displayServerPid() : 0;
    if (serverPid <= 0)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(logindService, managerPath, managerInterface, QStringLiteral("GetSessionByPID"));
    call << quint32(serverPid);
    whenAnswered<QDBusPendingReply<QDBusObjectPath>>(
        m_system.asyncCall(call), this, [this](const QDBusPendingReply<QDBusObjectPath> &reply) {
            const std::lock_guard lock(m_mutex);
            m_serverInSession = reply.value().path() == m_sessionPath;
        });
}

void LogindLockStateSource::requestSessionProperties()
{
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface,
                                                      QStringLiteral("GetAll"));
    call << sessionInterface;
    whenAnswered<QDBusPendingReply<QVariantMap>>(
        m_system.asyncCall(call), this,
        [this](const QDBusPendingReply<QVariantMap> &reply) {
            m_propertiesFailures = 0;
            applySessionProperties(reply.value());
        },
        [this] {
            // A busy logind may time out: until it answers the session is never the active one.
            if (m_propertiesRetry.isActive() || ++m_propertiesFailures > propertiesRetries)
                return;
            m_propertiesRetry = m_scheduler.after(propertiesRetryDelay, [this] { requestSessionProperties(); });
        });
}

void LogindLockStateSource::applySessionProperties(const QVariantMap &properties)
{
    {
        const std::lock_guard lock(m_mutex);
        // Anything but the expected type counts as not active, not X11, no display.
        const auto take = [&](const char *name, QMetaType::Type type, auto assign) {
            const auto it = properties.constFind(QLatin1StringView(name));
            if (it != properties.cend())
                assign(it->metaType().id() == type ? *it : QVariant());
        };
        take("Active", QMetaType::Bool, [this](const QVariant &value) { m_active = value.toBool(); });
        take("Type", QMetaType::QString, [this](const QVariant &value) { m_type = value.toString(); });
        take("Display", QMetaType::QString, [this](const QVariant &value) { m_display = value.toString(); });
    }
    const auto hint = properties.constFind(QStringLiteral("LockedHint"));
    if (hint != properties.cend()) {
        const bool locked = hint->metaType().id() == QMetaType::Bool && hint->toBool();
        if (locked != m_lockedHint) {
            m_lockedHint = locked;
            scheduleProbes();
        }
        publish();
    }
}

bool LogindLockStateSource::isScreenLocked() const
{
    return m_lockedHint || m_lockerHolds;
}

std::optional<ScreenLocker> LogindLockStateSource::lockerHoldingScreen() const
{
    return m_probe ? m_probe->lockerHoldingScreen(m_lockedHint) : std::nullopt;
}

bool LogindLockStateSource::isPasswordPromptUp(const ScreenLocker &locker) const
{
    return m_probe && m_probe->isPromptUp(locker);
}

bool LogindLockStateSource::isActiveX11SessionOn(const QString &x11Display) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_active)
        return false;
    if (m_type == u"x11")
        return PlatformInfo::isSameLocalX11Display(m_display, x11Display);
    // startx from a text console: logind knows a "tty" session, whose process the X server is.
    return m_type == u"tty" && m_serverInSession && m_probe
        && PlatformInfo::isSameLocalX11Display(m_probe->displayName(), x11Display);
}

bool LogindLockStateSource::isActiveWaylandSession() const
{
    const std::lock_guard lock(m_mutex);
    return m_active && m_type == u"wayland";
}

void LogindLockStateSource::scheduleProbes()
{
    if (!m_probe)
        return;
    for (size_t i = 0; i < probeDelays.size(); ++i)
        m_probeTasks[i] = m_scheduler.after(probeDelays[i], [this] { probeNow(); });
}

void LogindLockStateSource::probeNow()
{
    m_lockerHolds = m_probe->lockerHoldingScreen(m_lockedHint).has_value();
    publish();
}

void LogindLockStateSource::publish()
{
    const bool locked = isScreenLocked();
    if (locked == m_published)
        return;
    m_published = locked;
    if (locked)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

void LogindLockStateSource::onLock()
{
    // logind asks the desktop to lock: the locker's windows follow.
    scheduleProbes();
    Q_EMIT screenLocked();
}

void LogindLockStateSource::onUnlock()
{
    scheduleProbes();
    Q_EMIT screenUnlocked();
}

void LogindLockStateSource::onPrepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindLockStateSource::onScreenSaverActiveChanged(bool active, const QDBusMessage &message)
{
    // Any client may take the name while nobody holds it: believe only the desktop's own service.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionUnixProcessID"));
    call << message.service();
    whenAnswered<QDBusPendingReply<uint>>(m_session.asyncCall(call), this,
                                          [this, active](const QDBusPendingReply<uint> &reply) {
                                              if (!m_isDesktopScreenSaver(qint64(reply.value())))
                                                  return;
                                              if (active)
                                                  Q_EMIT screensDidSleep();
                                              else
                                                  Q_EMIT screenSaverDidStop();
                                          });
}

void LogindLockStateSource::onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                       const QStringList &invalidated)
{
    if (interface != sessionInterface)
        return;
    applySessionProperties(changed);
    if (!invalidated.isEmpty())
        requestSessionProperties();
    const QVariant active = changed.value(QStringLiteral("Active"));
    if (active.isValid() && active.toBool())
        Q_EMIT sessionBecameActive();
}
