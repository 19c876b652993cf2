#include "LogindSleepInhibitor.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// These run only on the private bus that run-on-private-bus.sh starts; never on a real bus.

namespace {

// logind's Inhibit: hands out the write end of a pipe and keeps the read end, so the test sees the
// hold end when every copy of the write end is closed.
class FakeLogindInhibitManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Call {
        QString what, who, why, mode;
        int readEnd = -1;
    };
    ~FakeLogindInhibitManager() override
    {
        for (const Call &call : m_calls)
            ::close(call.readEnd);
    }
    QList<Call> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // While holding, replies wait until answerHeld() is called (on the fake's thread).
    void setHoldReplies(bool hold) { m_holdReplies = hold; }
    Q_INVOKABLE void answerHeld()
    {
        for (const auto &[connection, reply] : std::as_const(m_heldReplies))
            QDBusConnection(connection).send(reply);
        m_heldReplies.clear();
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        QDBusUnixFileDescriptor writeEnd(fds[1]);  // keeps its own copy
        ::close(fds[1]);
        {
            const std::lock_guard lock(m_mutex);
            m_calls.append({what, who, why, mode, fds[0]});
        }
        if (m_holdReplies) {
            setDelayedReply(true);
            m_heldReplies.append({connection().name(), message().createReply(QVariant::fromValue(writeEnd))});
            return {};
        }
        return writeEnd;
    }

private:
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
    std::atomic<bool> m_holdReplies = false;
    QList<std::pair<QString, QDBusMessage>> m_heldReplies;
};

// The session's screen saver and the desktop portal, as KDE/GNOME and xdg-desktop-portal answer:
// Inhibit gives a cookie (the screen saver) or a request handle (the portal); UnInhibit and the
// request's Close end the hold.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls.append(u"Inhibit "_s + application + u" "_s + reason);
        return 7;
    }
    void UnInhibit(uint cookie) { calls.append(u"UnInhibit %1"_s.arg(cookie)); }
};

class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    bool closed = false;
public Q_SLOTS:
    void Close() { closed = true; }
};

class FakePortalInhibit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    QStringList calls;
    static inline const QString handle = u"/org/freedesktop/portal/desktop/request/1_7/brimlet"_s;
public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        calls.append(u"Inhibit '%1' %2 %3"_s.arg(window).arg(flags).arg(options.value(u"reason"_s).toString()));
        return QDBusObjectPath(handle);
    }
};

// gnome-session's org.gnome.SessionManager as its interface documents it: Inhibit(app_id,
// toplevel_xid, reason, flags) gives a cookie and refuses an empty application ID or reason;
// Uninhibit(cookie) ends that hold and refuses an unknown cookie; IsInhibited(flags) tells whether
// any hold covers one of the flags.
class FakeGnomeSessionManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    QStringList calls;
    bool refuses = false;
public Q_SLOTS:
    uint Inhibit(const QString &application, uint toplevel, const QString &reason, uint flags)
    {
        calls.append(u"Inhibit %1 %2 %3 %4"_s.arg(application).arg(toplevel).arg(reason).arg(flags));
        if (refuses || application.isEmpty() || reason.isEmpty()) {
            sendErrorReply(u"org.gnome.SessionManager.GeneralError"_s,
                           application.isEmpty() ? u"Application ID not specified"_s : u"Refused"_s);
            return 0;
        }
        const uint cookie = ++m_lastCookie;
        m_holds[cookie] = flags;
        return cookie;
    }
    void Uninhibit(uint cookie)
    {
        calls.append(u"Uninhibit %1"_s.arg(cookie));
        if (m_holds.erase(cookie) == 0)
            sendErrorReply(u"org.gnome.SessionManager.GeneralError"_s, u"Unable to uninhibit: Invalid cookie"_s);
    }
    bool IsInhibited(uint flags)
    {
        return std::any_of(m_holds.begin(), m_holds.end(), [flags](const auto &hold) { return hold.second & flags; });
    }

private:
    uint m_lastCookie = 1000;
    std::map<uint, uint> m_holds;
};

// True once every copy of the pipe's write end is closed.
bool holdEnded(int readEnd)
{
    pollfd entry{readEnd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP);
}

struct SleepInhibitorBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-logind"_s);
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"brimlet"_s);
        ASSERT_TRUE(service.isConnected());
        // The fake answers from a thread of its own, as a separate process would.
        serviceThread.start();
        manager.moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(LogindSleepInhibitor::managerPath, &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(LogindSleepInhibitor::service));
    }
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(u"fake-logind"_s);
        QDBusConnection::disconnectFromBus(u"brimlet"_s);
    }

    QThread serviceThread;
    FakeLogindInhibitManager manager;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
};

} // namespace

TEST_F(SleepInhibitorBus, holdsIdleAndSleepWithTheReasonUntilReleased)
{
    LogindSleepInhibitor inhibitor(client, client);
    const quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
    ASSERT_TRUE(waitUntil([&] { return inhibitor.heldCount() == 1; }));
    const auto calls = manager.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].what, u"idle:sleep"_s);
    EXPECT_EQ(calls[0].who, u"Brimlet"_s);
    EXPECT_EQ(calls[0].why, u"Keep Awake enabled in Brimlet"_s);
    EXPECT_EQ(calls[0].mode, u"block"_s);
    EXPECT_FALSE(holdEnded(calls[0].readEnd)) << "the hold lasts while the descriptor is open";

    inhibitor.release(token);
    EXPECT_EQ(inhibitor.heldCount(), 0);
    EXPECT_TRUE(waitUntil([&] { return holdEnded(calls[0].readEnd); }));
    inhibitor.release(token);  // a second release does nothing
}

TEST_F(SleepInhibitorBus, aHoldReleasedBeforeTheReplyIsClosedWhenItArrives)
{
    manager.setHoldReplies(true);
    LogindSleepInhibitor inhibitor(client, client);
    const quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
    ASSERT_TRUE(waitUntil([&] { return manager.calls().size() == 1; }));
    inhibitor.release(token);
    QSignalSpy failures(&inhibitor, &SleepInhibitor::inhibitFailed);
    QMetaObject::invokeMethod(&manager, "answerHeld", Qt::QueuedConnection);
    const int readEnd = manager.calls()[0].readEnd;
    EXPECT_TRUE(waitUntil([&] { return holdEnded(readEnd); }));
    EXPECT_EQ(inhibitor.heldCount(), 0);
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(SleepInhibitorBus, withoutLogindTheHoldFails)
{
    service.unregisterService(LogindSleepInhibitor::service);
    LogindSleepInhibitor inhibitor(client, client);
    QSignalSpy failures(&inhibitor, &SleepInhibitor::inhibitFailed);
    const quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
    ASSERT_TRUE(waitUntil([&] { return failures.count() == 1; }));
    EXPECT_EQ(failures.first().at(0).toULongLong(), token);
    EXPECT_EQ(inhibitor.heldCount(), 0);
}

// Without a system bus the hold falls back to the session's screen saver, then to the portal;
// with neither it fails at once instead of staying "on" while nothing holds the machine awake.
TEST_F(SleepInhibitorBus, withoutASystemBusTheScreenSaverThenThePortalHolds)
{
    const QDBusConnection noSystemBus(u"no-system-bus"_s);
    ASSERT_FALSE(noSystemBus.isConnected());
    {
        LogindSleepInhibitor inhibitor(noSystemBus, noSystemBus);
        QSignalSpy failures(&inhibitor, &SleepInhibitor::inhibitFailed);
        const quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
        ASSERT_TRUE(waitUntil([&] { return failures.count() == 1; }));
        EXPECT_EQ(failures.first().at(0).toULongLong(), token);
    }

    FakeScreenSaver screenSaver;
    ASSERT_TRUE(service.registerObject(LogindSleepInhibitor::screenSaverPath, &screenSaver, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(LogindSleepInhibitor::screenSaverService));
    screenSaver.moveToThread(&serviceThread);
    LogindSleepInhibitor inhibitor(noSystemBus, client);
    QSignalSpy failures(&inhibitor, &SleepInhibitor::inhibitFailed);
    quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
    ASSERT_TRUE(waitUntil([&] { return inhibitor.heldCount() == 1; }));
    inhibitor.release(token);
    EXPECT_TRUE(waitUntil([&] { return screenSaver.calls.size() == 2; }));
    EXPECT_EQ(screenSaver.calls, (QStringList{u"Inhibit Brimlet Keep Awake enabled in Brimlet"_s, u"UnInhibit 7"_s}));
    service.unregisterService(LogindSleepInhibitor::screenSaverService);
    service.unregisterObject(LogindSleepInhibitor::screenSaverPath);

    FakePortalInhibit portal;
    FakePortalRequest request;
    ASSERT_TRUE(service.registerObject(LogindSleepInhibitor::portalPath, &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerObject(FakePortalInhibit::handle, &request, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(LogindSleepInhibitor::portalService));
    portal.moveToThread(&serviceThread);
    request.moveToThread(&serviceThread);
    token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
    ASSERT_TRUE(waitUntil([&] { return inhibitor.heldCount() == 1; }));
    EXPECT_EQ(portal.calls, QStringList{u"Inhibit '' 12 Keep Awake enabled in Brimlet"_s});
    inhibitor.release(token);
    EXPECT_TRUE(waitUntil([&] { return request.closed; }));
    EXPECT_EQ(failures.count(), 0);
    service.unregisterService(LogindSleepInhibitor::portalService);
    service.unregisterObject(FakePortalInhibit::handle);
    service.unregisterObject(LogindSleepInhibitor::portalPath);
}

// On GNOME the hold is gnome-session's, for idle and suspend: GNOME blanks and locks by its own
// inhibitors, not by logind's. A gnome-session that refuses leaves the hold to logind.
TEST_F(SleepInhibitorBus, onGnomeGnomeSessionHoldsIdleAndSuspendUntilReleased)
{
    FakeGnomeSessionManager session;
    ASSERT_TRUE(service.registerObject(LogindSleepInhibitor::gnomeSessionPath, &session, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(LogindSleepInhibitor::gnomeSessionService));
    session.moveToThread(&serviceThread);
    const auto isInhibited = [&](uint flags) {
        QDBusMessage ask = QDBusMessage::createMethodCall(LogindSleepInhibitor::gnomeSessionService,
                                                          LogindSleepInhibitor::gnomeSessionPath,
                                                          LogindSleepInhibitor::gnomeSessionService, u"IsInhibited"_s);
        ask << flags;
        return client.call(ask).arguments().value(0).toBool();
    };
    {
        LogindSleepInhibitor inhibitor(client, client);
        QSignalSpy failures(&inhibitor, &SleepInhibitor::inhibitFailed);
        const quint64 token = inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
        ASSERT_TRUE(waitUntil([&] { return inhibitor.heldCount() == 1; }));
        EXPECT_TRUE(isInhibited(8)) << "idle";
        EXPECT_TRUE(isInhibited(4)) << "suspend";
        EXPECT_TRUE(manager.calls().isEmpty()) << "logind is not asked on GNOME";
        inhibitor.release(token);
        EXPECT_EQ(inhibitor.heldCount(), 0);
        EXPECT_TRUE(waitUntil([&] { return !isInhibited(8 | 4); }));
        EXPECT_EQ(failures.count(), 0);
    }
    QMetaObject::invokeMethod(&session, [&session] { session.refuses = true; }, Qt::BlockingQueuedConnection);
    {
        LogindSleepInhibitor inhibitor(client, client);
        inhibitor.inhibit(u"Keep Awake enabled in Brimlet"_s);
        ASSERT_TRUE(waitUntil([&] { return inhibitor.heldCount() == 1; }));
        EXPECT_EQ(manager.calls().size(), 1);
    }
    QStringList calls;
    QMetaObject::invokeMethod(&session, [&] { calls = session.calls; }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(calls, (QStringList{u"Inhibit app.fenwold.brimlet 0 Keep Awake enabled in Brimlet 12"_s,
                                  u"Uninhibit 1001"_s,
                                  u"Inhibit app.fenwold.brimlet 0 Keep Awake enabled in Brimlet 12"_s}));
    service.unregisterService(LogindSleepInhibitor::gnomeSessionService);
    service.unregisterObject(LogindSleepInhibitor::gnomeSessionPath);
}

#include "LogindSleepInhibitorTests.moc"
