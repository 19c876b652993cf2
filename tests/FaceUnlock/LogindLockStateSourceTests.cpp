#include "LogindLockStateSource.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// These run only on the private bus that run-on-private-bus.sh starts; never on a real bus.

namespace {

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_3142");

class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(QString Type READ type)
    Q_PROPERTY(QString Display READ display)
public:
    bool lockedHint() const { return m_lockedHint; }
    bool active() const { return m_active; }
    QString type() const
    {
        const std::lock_guard lock(m_mutex);
        return m_type;
    }
    QString display() const
    {
        const std::lock_guard lock(m_mutex);
        return m_display;
    }
    void setSession(bool active, const QString &type, const QString &display)
    {
        const std::lock_guard lock(m_mutex);
        m_active = active;
        m_type = type;
        m_display = display;
    }
    std::atomic<bool> m_lockedHint = false;

private:
    // Read on the fake's own thread.
    mutable std::mutex m_mutex;
    std::atomic<bool> m_active = true;
    QString m_type = QStringLiteral("x11");
    QString m_display = QStringLiteral(":0");
};

class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &) { return QDBusObjectPath(sessionPath); }
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(sessionPath); }
};

struct PrivateBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("brimlet"));
        impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        ASSERT_TRUE(service.isConnected());
        // The fake answers from a thread of its own: the backend's calls block the main thread.
        serviceThread.start();
        session.moveToThread(&serviceThread);
        manager.moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(LogindLockStateSource::managerPath, &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerService(LogindLockStateSource::logindService));
        ASSERT_TRUE(service.registerService(LogindLockStateSource::screenSaverService));
    }
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("brimlet"));
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }

    static void send(QDBusConnection &connection, const QString &path, const QString &interface, const QString &name,
                     const QVariantList &arguments = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        connection.send(signal);
        // A round trip makes sure the bus has the signal before anything sent after it.
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    QThread serviceThread;
    FakeLogindSession session;
    FakeLogindManager manager;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    QDBusConnection impostor{QString()};
};

struct Recorder {
    QStringList events;
    explicit Recorder(LockStateSource &source)
    {
        const auto on = [&](auto signal, const char *name) {
            QObject::connect(&source, signal, [this, name] { events << QString::fromLatin1(name); });
        };
        on(&LockStateSource::screenLocked, "locked");
        on(&LockStateSource::screenUnlocked, "unlocked");
        on(&LockStateSource::sessionBecameActive, "active");
        on(&LockStateSource::willSleep, "willSleep");
        on(&LockStateSource::didWake, "didWake");
        on(&LockStateSource::screensDidSleep, "saverOn");
        on(&LockStateSource::screenSaverDidStop, "saverOff");
    }
};

} // namespace

TEST_F(PrivateBus, readsLockedHintOfTheProcessSession)
{
    LogindLockStateSource source(client, client);
    EXPECT_EQ(source.sessionPath(), sessionPath);
    EXPECT_FALSE(source.isScreenLocked());
    session.m_lockedHint = true;
    EXPECT_TRUE(source.isScreenLocked());
}

TEST_F(PrivateBus, typingNeedsTheActiveX11SessionOnTheTypedDisplay)
{
    LogindLockStateSource source(client, client);
    struct Row {
        const char *tag;
        bool active;
        QString type, sessionDisplay, typedDisplay;
        bool answer;
    } rows[] = {
        {"active X11 session on the display", true, u"x11"_s, u":0"_s, u":0"_s, true},
        {"typed display names a screen", true, u"x11"_s, u":0"_s, u":0.0"_s, true},
        {"another session is in front", false, u"x11"_s, u":0"_s, u":0"_s, false},
        {"Wayland session", true, u"wayland"_s, u":0"_s, u":0"_s, false},
        {"text console", true, u"tty"_s, QString(), u":0"_s, false},
        {"keys would go to another display", true, u"x11"_s, u":0"_s, u":1"_s, false},
        {"keys would go to a forwarded display", true, u"x11"_s, u":10"_s, u"localhost:10.0"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        session.setSession(row.active, row.type, row.sessionDisplay);
        EXPECT_EQ(source.isActiveX11SessionOn(row.typedDisplay), row.answer);
    }
}

TEST_F(PrivateBus, withoutLogindTheSessionCountsAsUnlocked)
{
    service.unregisterService(LogindLockStateSource::logindService);
    LogindLockStateSource source(client, client);
    EXPECT_TRUE(source.sessionPath().isEmpty());
    EXPECT_FALSE(source.isScreenLocked());
    EXPECT_FALSE(source.isActiveX11SessionOn(QStringLiteral(":0"))) << "nothing may be typed";
}

TEST_F(PrivateBus, turnsLogindAndScreenSaverSignalsIntoEvents)
{
    LogindLockStateSource source(client, client);
    Recorder recorder(source);
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString sessionInterface = LogindLockStateSource::sessionInterface;
    send(service, sessionPath, sessionInterface, QStringLiteral("Lock"));
    send(service, sessionPath, props, QStringLiteral("PropertiesChanged"),
         {sessionInterface, QVariantMap{{QStringLiteral("LockedHint"), false}}, QStringList()});
    send(service, sessionPath, props, QStringLiteral("PropertiesChanged"),
         {sessionInterface, QVariantMap{{QStringLiteral("Active"), true}}, QStringList()});
    send(service, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {true});
    send(service, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {false});
    send(service, LogindLockStateSource::screenSaverPath, LogindLockStateSource::screenSaverService,
         QStringLiteral("ActiveChanged"), {true});
    send(service, LogindLockStateSource::screenSaverPath, LogindLockStateSource::screenSaverService,
         QStringLiteral("ActiveChanged"), {false});
    send(service, sessionPath, sessionInterface, QStringLiteral("Unlock"));
    const QStringList expected{QStringLiteral("locked"),    QStringLiteral("unlocked"), QStringLiteral("active"),
                               QStringLiteral("willSleep"), QStringLiteral("didWake"),  QStringLiteral("saverOn"),
                               QStringLiteral("saverOff"),  QStringLiteral("unlocked")};
    EXPECT_TRUE(waitUntil([&] { return recorder.events.size() >= expected.size(); }));
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(PrivateBus, signalsFromOtherSendersAreIgnored)
{
    LogindLockStateSource source(client, client);
    Recorder recorder(source);
    send(impostor, sessionPath, LogindLockStateSource::sessionInterface, QStringLiteral("Unlock"));
    send(impostor, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {true});
    send(service, sessionPath, LogindLockStateSource::sessionInterface, QStringLiteral("Lock"));
    EXPECT_TRUE(waitUntil([&] { return !recorder.events.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("locked")});
}

#include "LogindLockStateSourceTests.moc"
