#pragma once

#include "LogindLockStateSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <unistd.h>

// logind as far as xss-lock and Brimlet use it, for tests that run real lockers: one X11 session on
// $DISPLAY, active, whose SetLockedHint calls are recorded. Registered by the test on a private bus.
class FakeLoginSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(QString Type READ type)
    Q_PROPERTY(QString Display READ display)
    Q_PROPERTY(QString Id READ id)
public:
    static inline const QString path = QStringLiteral("/org/freedesktop/login1/session/_7");

    explicit FakeLoginSession(QDBusConnection &bus) : m_bus(bus) {}
    bool lockedHint() const { return m_lockedHint; }
    bool active() const { return true; }
    QString type() const { return m_type; }
    // "x11" unless a test runs a Wayland compositor.
    void setType(const QString &type) { m_type = type; }
    QString display() const { return qEnvironmentVariable("DISPLAY"); }
    QString id() const { return QStringLiteral("7"); }
    QList<bool> hintCalls;

    void setHint(bool locked)
    {
        m_lockedHint = locked;
        QDBusMessage changed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << LogindLockStateSource::sessionInterface << QVariantMap{{QStringLiteral("LockedHint"), locked}}
                << QStringList();
        m_bus.send(changed);
    }
    void sendLock()
    {
        m_bus.send(QDBusMessage::createSignal(path, LogindLockStateSource::sessionInterface, QStringLiteral("Lock")));
    }

public Q_SLOTS:
    void SetLockedHint(bool locked)
    {
        hintCalls << locked;
        setHint(locked);
    }
    void Lock() { sendLock(); }

private:
    QDBusConnection &m_bus;
    bool m_lockedHint = false;
    QString m_type = QStringLiteral("x11");
};

class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLoginManager() override
    {
        for (int end : m_kept)
            ::close(end);
    }

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &) { return QDBusObjectPath(FakeLoginSession::path); }
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(FakeLoginSession::path); }
    // xss-lock holds a delay lock on sleep: a pipe end stands for it.
    QDBusUnixFileDescriptor Inhibit(const QString &, const QString &, const QString &, const QString &)
    {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            return {};
        QDBusUnixFileDescriptor descriptor(ends[0]);
        ::close(ends[0]);
        m_kept << ends[1];
        return descriptor;
    }

private:
    QList<int> m_kept;
};

// The fake logind on a connection of its own to the bus that stands for the system bus.
struct FakeLogind {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
    FakeLoginManager manager;
    FakeLoginSession session{bus};

    bool registered()
    {
        return bus.isConnected()
            && bus.registerObject(LogindLockStateSource::managerPath, &manager, QDBusConnection::ExportAllSlots)
            && bus.registerObject(FakeLoginSession::path, &session,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
            && bus.registerService(LogindLockStateSource::logindService);
    }
    ~FakeLogind()
    {
        if (!bus.isConnected())
            return;
        bus.unregisterService(LogindLockStateSource::logindService);
        bus.unregisterObject(FakeLoginSession::path);
        bus.unregisterObject(LogindLockStateSource::managerPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    }
};
