#include "FakeScreenLockerProbe.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <unistd.h>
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
public:
    // A process of another session (a display manager's X server, say).
    std::atomic<uint> foreignPid = 0;
public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &) { return QDBusObjectPath(sessionPath); }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        return QDBusObjectPath(pid == foreignPid ? u"/org/freedesktop/login1/session/c1"_s : sessionPath);
    }
};

// The session's properties from a logind too busy to answer the first questions: each of the
// first `failuresLeft` questions gets an error, the next the properties of the active X11 session
// on :0.
class BusySessionProperties : public QDBusVirtualObject {
public:
    std::atomic<int> failuresLeft = 0;
    std::atomic<int> asked = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Anything else (the test's round trip) is answered at once, and not counted.
        if (message.interface() != u"org.freedesktop.DBus.Properties"_s || message.member() != u"GetAll"_s) {
            connection.send(message.createReply());
            return true;
        }
        if (failuresLeft > 0) {
            --failuresLeft;
            connection.send(message.createErrorReply(QDBusError::NoReply, u"logind is busy"_s));
        } else {
            const QVariantMap properties{{u"Active"_s, true}, {u"Type"_s, u"x11"_s}, {u"Display"_s, u":0"_s},
                                         {u"LockedHint"_s, false}};
            connection.send(message.createReply(QVariant::fromValue(properties)));
        }
        // Counted once answered, so that a round trip after it finds the answer delivered.
        ++asked;
        return true;
    }
};

struct LockStateBus : ::testing::Test {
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

    // Once logind's first answers are in: the session is found and its properties read.
    static bool ready(LogindLockStateSource &source)
    {
        return waitUntil([&] { return source.isActiveX11SessionOn(QStringLiteral(":0")); });
    }
    void sendProperties(const QVariantMap &changed)
    {
        send(service, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
             {LogindLockStateSource::sessionInterface, changed, QStringList()});
    }

    // Every answer the fake logind sent the client before this has been handled on the main thread.
    void roundTripThroughLogind()
    {
        bool answered = false;
        QDBusPendingCallWatcher watcher(client.asyncCall(QDBusMessage::createMethodCall(
            LogindLockStateSource::logindService, sessionPath, u"org.example.Nothing"_s, u"Nothing"_s)));
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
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
    ManualClock clock;
    Scheduler scheduler{clock};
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

TEST_F(LockStateBus, keepsTheLockedHintFromLogindsAnswerAndSignals)
{
    session.m_lockedHint = true;
    LogindLockStateSource source(client, client, nullptr, scheduler);
    Recorder recorder(source);
    EXPECT_TRUE(waitUntil([&] { return source.isScreenLocked(); })) << "the first answer is read";
    EXPECT_EQ(source.sessionPath(), sessionPath);
    EXPECT_EQ(recorder.events, QStringList{u"locked"_s});

    // Later changes arrive as signals; the property itself is not asked for again.
    session.m_lockedHint = false;
    sendProperties({{u"LockedHint"_s, false}});
    EXPECT_TRUE(waitUntil([&] { return !source.isScreenLocked(); }));
    EXPECT_EQ(recorder.events, (QStringList{u"locked"_s, u"unlocked"_s}));
}

// A failed answer for the session's properties (a busy logind timing out) is asked for again on the
// scheduler, a few times in a row at most: without it the session would never read as the active
// one, and nothing would be typed for the whole run.
TEST_F(LockStateBus, aFailedAnswerForTheSessionsPropertiesIsAskedForAgain)
{
    constexpr int retries = LogindLockStateSource::propertiesRetries;
    struct Row {
        const char *tag;
        int failures;
    } rows[] = {
        {"one failed answer", 1},
        {"as many as are asked again", retries},
        {"logind never answers", 1000},
    };
    service.unregisterObject(sessionPath);
    BusySessionProperties busy;
    ASSERT_TRUE(service.registerVirtualObject(sessionPath, &busy));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        busy.failuresLeft = row.failures;
        busy.asked = 0;
        LogindLockStateSource source(client, client, nullptr, scheduler);
        const int failing = std::min(row.failures, retries + 1);
        for (int asked = 1; asked <= failing; ++asked) {
            ASSERT_TRUE(waitUntil([&] { return busy.asked == asked; }));
            roundTripThroughLogind();
            EXPECT_FALSE(source.isActiveX11SessionOn(u":0"_s));
            ASSERT_EQ(scheduler.pendingCount(), asked <= retries ? 1 : 0) << "after " << asked << " failed answers";
            clock.advance(LogindLockStateSource::propertiesRetryDelay);
        }
        if (row.failures <= retries) {
            EXPECT_TRUE(waitUntil([&] { return source.isActiveX11SessionOn(u":0"_s); })) << "the answer that came is read";
        } else {
            clock.advance(LogindLockStateSource::propertiesRetryDelay * 10);
            roundTripThroughLogind();
            EXPECT_EQ(busy.asked, retries + 1) << "asked again a bounded number of times";
        }
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
    service.unregisterObject(sessionPath);
}

TEST_F(LockStateBus, typingNeedsTheActiveX11SessionOnTheTypedDisplay)
{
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
        // From the first answer,
        session.setSession(row.active, row.type, row.sessionDisplay);
        session.m_lockedHint = true;
        {
            LogindLockStateSource source(client, client, nullptr, scheduler);
            ASSERT_TRUE(waitUntil([&] { return source.isScreenLocked(); }));
            EXPECT_EQ(source.isActiveX11SessionOn(row.typedDisplay), row.answer);
        }
        // and from a change signalled later.
        session.setSession(true, u"x11"_s, u":0"_s);
        session.m_lockedHint = false;
        LogindLockStateSource source(client, client, nullptr, scheduler);
        ASSERT_TRUE(ready(source));
        sendProperties({{u"Active"_s, row.active}, {u"Type"_s, row.type}, {u"Display"_s, row.sessionDisplay}});
        sendProperties({{u"LockedHint"_s, true}});
        ASSERT_TRUE(waitUntil([&] { return source.isScreenLocked(); }));
        EXPECT_EQ(source.isActiveX11SessionOn(row.typedDisplay), row.answer);
    }
}

TEST_F(LockStateBus, aSessionStartedFromATextConsoleTypesIntoItsOwnXServer)
{
    struct Row {
        const char *tag;
        bool active;
        QString type;
        bool serverInSession;
        QString typedDisplay;
        bool answer;
    } rows[] = {
        {"startx: the server is the session's", true, u"tty"_s, true, u":0"_s, true},
        {"the server belongs to another session", true, u"tty"_s, false, u":0"_s, false},
        {"keys would go to another display", true, u"tty"_s, true, u":1"_s, false},
        {"the console is not in front", false, u"tty"_s, true, u":0"_s, false},
        {"Wayland session with its own Xwayland", true, u"wayland"_s, true, u":0"_s, false},
    };
    constexpr uint serverPid = 4242;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        session.setSession(row.active, row.type, QString());
        manager.foreignPid = row.serverInSession ? 0 : serverPid;
        FakeScreenLockerProbe probe;
        probe.setDisplayServer(serverPid, u":0"_s);
        LogindLockStateSource source(client, client, &probe, scheduler);
        ASSERT_TRUE(waitUntil([&] { return !source.sessionPath().isEmpty(); }));
        // Both answers (the session's properties, the server's session) are in after one more turn.
        waitUntil([&] { return source.isActiveX11SessionOn(row.typedDisplay); }, row.answer ? 5000 : 300);
        EXPECT_EQ(source.isActiveX11SessionOn(row.typedDisplay), row.answer);
    }
}

TEST_F(LockStateBus, withoutLogindTheSessionCountsAsUnlocked)
{
    service.unregisterService(LogindLockStateSource::logindService);
    LogindLockStateSource source(client, client, nullptr, scheduler);
    QCoreApplication::processEvents();
    EXPECT_TRUE(source.sessionPath().isEmpty());
    EXPECT_FALSE(source.isScreenLocked());
    EXPECT_FALSE(source.isActiveX11SessionOn(QStringLiteral(":0"))) << "nothing may be typed";
}

TEST_F(LockStateBus, turnsLogindAndScreenSaverSignalsIntoEvents)
{
    LogindLockStateSource source(client, client, nullptr, scheduler);
    // The screen saver's owner is this test's own process here.
    source.setScreenSaverOwnerCheck([](qint64 pid) { return pid == ::getpid(); });
    ASSERT_TRUE(ready(source));
    Recorder recorder(source);
    const QString sessionInterface = LogindLockStateSource::sessionInterface;
    send(service, sessionPath, sessionInterface, QStringLiteral("Lock"));
    sendProperties({{u"LockedHint"_s, true}});
    sendProperties({{u"LockedHint"_s, false}});
    sendProperties({{u"Active"_s, true}});
    send(service, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {true});
    send(service, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {false});
    send(service, LogindLockStateSource::screenSaverPath, LogindLockStateSource::screenSaverService,
         QStringLiteral("ActiveChanged"), {true});
    EXPECT_TRUE(waitUntil([&] { return recorder.events.contains(u"saverOn"_s); }));
    send(service, LogindLockStateSource::screenSaverPath, LogindLockStateSource::screenSaverService,
         QStringLiteral("ActiveChanged"), {false});
    EXPECT_TRUE(waitUntil([&] { return recorder.events.contains(u"saverOff"_s); }));
    send(service, sessionPath, sessionInterface, QStringLiteral("Unlock"));
    const QStringList expected{u"locked"_s,    u"locked"_s,  u"unlocked"_s, u"active"_s,  u"willSleep"_s,
                               u"didWake"_s,   u"saverOn"_s, u"saverOff"_s, u"unlocked"_s};
    EXPECT_TRUE(waitUntil([&] { return recorder.events.size() >= expected.size(); }));
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(LockStateBus, signalsFromOtherSendersAreIgnored)
{
    LogindLockStateSource source(client, client, nullptr, scheduler);
    ASSERT_TRUE(ready(source));
    Recorder recorder(source);
    send(impostor, sessionPath, LogindLockStateSource::sessionInterface, QStringLiteral("Unlock"));
    send(impostor, LogindLockStateSource::managerPath, LogindLockStateSource::managerInterface,
         QStringLiteral("PrepareForSleep"), {true});
    send(service, sessionPath, LogindLockStateSource::sessionInterface, QStringLiteral("Lock"));
    EXPECT_TRUE(waitUntil([&] { return !recorder.events.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("locked")});
}

TEST_F(LockStateBus, theScreenSaverIsBelievedOnlyFromTheDesktopsOwnProcess)
{
    // Whoever takes the free name can send ActiveChanged: here an ordinary program (this test)
    // holds it, and the desktops' own list does not name it.
    LogindLockStateSource source(client, client, nullptr, scheduler);
    ASSERT_TRUE(ready(source));
    Recorder recorder(source);
    QList<qint64> asked;
    source.setScreenSaverOwnerCheck([&](qint64 pid) {
        asked << pid;
        return ScreenLockers::isDesktopScreenSaverProcess(pid);
    });
    send(service, LogindLockStateSource::screenSaverPath, LogindLockStateSource::screenSaverService,
         QStringLiteral("ActiveChanged"), {true});
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QList<qint64>{qint64(::getpid())}) << "the sender's process is looked up";
    EXPECT_TRUE(recorder.events.isEmpty()) << "no screens-asleep event from an ordinary client";

    struct Row {
        const char *process;
        bool desktops;
    } rows[] = {{"gnome-shell", true},      {"gsd-screensaver", true}, {"ksmserver", true},
                {"xfce4-screensav", true},  {"light-locker", true},    {"python3", false},
                {"gnome-shell-evil", false}, {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.process);
        EXPECT_EQ(ScreenLockers::isDesktopScreenSaver(QString::fromLatin1(row.process)), row.desktops);
    }
}

TEST_F(LockStateBus, aLockerWithoutTheHintLocksAndItsDepartureUnlocks)
{
    FakeScreenLockerProbe probe;
    session.m_lockedHint = false;
    LogindLockStateSource source(client, client, &probe, scheduler);
    ASSERT_TRUE(ready(source));
    Recorder recorder(source);

    // The locker maps its window at once but grabs the keyboard a moment later.
    probe.change(std::nullopt);
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(source.isScreenLocked());
    probe.setLocker(ScreenLockers::byProcessName(u"i3lock"));
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(source.isScreenLocked()) << "seen within a second of the window";
    EXPECT_EQ(source.lockerHoldingScreen()->name, u"i3lock");
    EXPECT_EQ(recorder.events, QStringList{u"locked"_s});

    const int queries = probe.queries();
    clock.advance(std::chrono::minutes(5));
    EXPECT_LE(probe.queries() - queries, 2) << "no polling while nothing changes on screen";

    probe.change(std::nullopt);
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(source.isScreenLocked());
    EXPECT_EQ(recorder.events, (QStringList{u"locked"_s, u"unlocked"_s}));
}

TEST_F(LockStateBus, aCompositorLockerCountsOnlyWithTheHint)
{
    FakeScreenLockerProbe probe;
    probe.setLocker(ScreenLockers::byProcessName(u"gnome-shell"));
    LogindLockStateSource source(client, client, &probe, scheduler);
    ASSERT_TRUE(ready(source));
    EXPECT_FALSE(source.lockerHoldingScreen()) << "GNOME Shell in front is no lock by itself";
    sendProperties({{u"LockedHint"_s, true}});
    ASSERT_TRUE(waitUntil([&] { return source.isScreenLocked(); }));
    ASSERT_TRUE(source.lockerHoldingScreen());
    EXPECT_EQ(source.lockerHoldingScreen()->name, u"GNOME Shell");
}

#include "LogindLockStateSourceTests.moc"
