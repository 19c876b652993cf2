#include "FreedesktopDesktopNotifier.h"
#include "LogCapture.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// These run only on the private session bus that dbus-run-session starts; never on a real bus.

namespace {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString application;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public Q_SLOTS:
    uint Notify(const QString &application, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({application, replaces, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
};

struct NotificationBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_SESSION_BUS") != u"1")
            GTEST_SKIP() << "needs the private session bus of dbus-run-session";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notifications"_s);
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"brimlet-client"_s);
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(u"fake-notifications"_s);
        QDBusConnection::disconnectFromBus(u"brimlet-client"_s);
    }
    void startService()
    {
        ASSERT_TRUE(service.registerObject(FreedesktopDesktopNotifier::path, &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(FreedesktopDesktopNotifier::service));
    }

    FakeNotificationService fake;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
};

} // namespace

TEST_F(NotificationBus, postsTitleBodyAndDefaultSoundToTheService)
{
    startService();
    FreedesktopDesktopNotifier notifier(client);
    notifier.post(u"Asr Salah"_s, u"It is time for Asr prayer (3:30 PM) in Karachi."_s);
    ASSERT_TRUE(waitUntil([&] { return fake.calls.size() == 1; }));
    const auto &call = fake.calls[0];
    EXPECT_EQ(call.application, u"Brimlet"_s);
    EXPECT_EQ(call.replaces, 0u);
    EXPECT_EQ(call.summary, u"Asr Salah"_s);
    EXPECT_EQ(call.body, u"It is time for Asr prayer (3:30 PM) in Karachi."_s);
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.hints.value(u"sound-name"_s), u"message-new-instant"_s);
    EXPECT_EQ(call.timeout, -1);
}

TEST_F(NotificationBus, aMissingServiceIsReportedOnceAndNothingIsSent)
{
    FreedesktopDesktopNotifier notifier(client);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        notifier.post(u"Fajr Salah"_s, u"body"_s);
    const auto reports = log.lines().filter(u"no desktop notification service"_s);
    EXPECT_EQ(reports.size(), 1);

    // The service appears later: the next notification reaches it.
    startService();
    notifier.post(u"Dhuhr Salah"_s, u"body"_s);
    ASSERT_TRUE(waitUntil([&] { return fake.calls.size() == 1; }));
    EXPECT_EQ(fake.calls[0].summary, u"Dhuhr Salah"_s);
}

#include "DesktopNotifierSessionBusTests.moc"
