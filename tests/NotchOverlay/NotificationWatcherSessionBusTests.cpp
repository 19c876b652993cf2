#include "DBusMonitorNotificationWatcher.h"
#include "NotificationGlowManager.h"

#include "DefaultsStore.h"
#include "ManualClock.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QProcess>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Answers Notify on the private bus, as a notification daemon would.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    int received = 0;
public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        return uint(++received);
    }
};

// GNOME Shell's side of GNotification: the shell owns org.gtk.Notifications.
class ShellNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gtk.Notifications")
public:
    int received = 0;
public Q_SLOTS:
    void AddNotification(const QString &, const QString &, const QVariantMap &) { ++received; }
    void RemoveNotification(const QString &, const QString &) {}
};

// The desktop portal's notification interface, as xdg-desktop-portal offers it to sandboxed programs.
class PortalNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Notification")
public:
    int received = 0;
public Q_SLOTS:
    void AddNotification(const QString &, const QVariantMap &) { ++received; }
    void RemoveNotification(const QString &) {}
};

bool onPrivateBus()
{
    return qEnvironmentVariableIsSet("BRIMLET_PRIVATE_SESSION_BUS");
}

void sendNotify(QDBusConnection &sender)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    call << QStringLiteral("test") << uint(0) << QString() << QStringLiteral("Summary") << QStringLiteral("Body")
         << QStringList() << QVariantMap() << int(5000);
    sender.asyncCall(call);
}

} // namespace

TEST(NotificationWatcherSessionBus, deliveryLinesAreTheNotifyCallHeadersOnly)
{
    struct Row {
        const char *tag;
        const char *line;
        bool delivery;
    };
    const Row rows[] = {
        {"Notify call", "method call time=1.2 sender=:1.4 -> destination=org.freedesktop.Notifications serial=7 "
                        "path=/org/freedesktop/Notifications; interface=org.freedesktop.Notifications; member=Notify\n",
         true},
        {"other method", "method call time=1.2 sender=:1.4 -> destination=:1.5 serial=8 "
                         "path=/org/freedesktop/Notifications; interface=org.freedesktop.Notifications; "
                         "member=GetServerInformation\n",
         false},
        {"argument text", "   string \"method call interface=org.freedesktop.Notifications; member=Notify\"\n", false},
        {"reply", "method return time=1.3 sender=:1.5 -> destination=:1.4 serial=9 reply_serial=7\n", false},
        {"GNotification to the shell",
         "method call time=1.2 sender=:1.4 -> destination=org.gtk.Notifications serial=7 path=/org/gtk/Notifications; "
         "interface=org.gtk.Notifications; member=AddNotification\n",
         true},
        {"portal notification",
         "method call time=1.2 sender=:1.4 -> destination=org.freedesktop.portal.Desktop serial=7 "
         "path=/org/freedesktop/portal/desktop; interface=org.freedesktop.portal.Notification; "
         "member=AddNotification\n",
         true},
        {"GNotification withdrawn",
         "method call time=1.2 sender=:1.4 -> destination=org.gtk.Notifications serial=8 path=/org/gtk/Notifications; "
         "interface=org.gtk.Notifications; member=RemoveNotification\n",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(DBusMonitorNotificationWatcher::isDeliveryLine(row.line), row.delivery);
    }
}

TEST(NotificationWatcherSessionBus, realNotifyCallLightsTheGlow)
{
    if (!onPrivateBus())
        GTEST_SKIP() << "runs only on the private bus of its own CTest entry";

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    NotificationServer server;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sender"));
    ASSERT_TRUE(sender.isConnected());

    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    DBusMonitorNotificationWatcher watcher;
    int deliveries = 0;
    QObject::connect(&watcher, &NotificationWatcher::deliveryObserved, [&] { ++deliveries; });
    NotificationGlowManager glow(scheduler, defaults, watcher);
    ASSERT_TRUE(waitUntil([&] { return watcher.isRunning(); }));

    // The monitor needs a moment to install its match; calls sent before that go unseen.
    QDeadlineTimer resend(0);
    int sentBefore = 0;
    EXPECT_TRUE(waitUntil([&] {
        if (resend.hasExpired()) {
            sendNotify(sender);
            ++sentBefore;
            resend.setRemainingTime(300);
        }
        return deliveries > 0;
    }));
    EXPECT_TRUE(glow.isGlowActive());
    // Once the monitor listens, each call is seen exactly once.
    const int received = server.received;
    const int seen = deliveries;
    sendNotify(sender);
    sendNotify(sender);
    EXPECT_TRUE(waitUntil([&] { return server.received >= received + 2 && deliveries >= seen + 2; }));
    // Calls of the first round still on their way may arrive now too, but no call is seen twice.
    EXPECT_LE(deliveries, seen + 2 + (sentBefore - seen));

    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
}

#include "NotificationWatcherSessionBusTests.moc"

TEST(NotificationWatcherSessionBus, gnomeAndPortalNotificationsLightTheGlow)
{
    if (!onPrivateBus())
        GTEST_SKIP() << "runs only on the private bus of its own CTest entry";

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    ShellNotifications shell;
    PortalNotifications portal;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/gtk/Notifications"), &shell, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.gtk.Notifications")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    DBusMonitorNotificationWatcher watcher;
    int deliveries = 0;
    QObject::connect(&watcher, &NotificationWatcher::deliveryObserved, [&] { ++deliveries; });
    NotificationGlowManager glow(scheduler, defaults, watcher);
    ASSERT_TRUE(waitUntil([&] { return watcher.isRunning(); }));

    // Real senders: gdbus as any program may call, and GLib's own GNotification, which picks the
    // shell while it owns its name, or the portal as a sandboxed program would.
    struct Sender {
        const char *tag;
        QString program;
        QStringList arguments;
        QStringList environment;
        int *received;
    };
    const QString script = QStringLiteral(BRIMLET_GNOTIFICATION_SENDER);
    const Sender senders[] = {
        {"gdbus to the shell", QStringLiteral("gdbus"),
         {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.gtk.Notifications"),
          QStringLiteral("--object-path"), QStringLiteral("/org/gtk/Notifications"), QStringLiteral("--method"),
          QStringLiteral("org.gtk.Notifications.AddNotification"), QStringLiteral("org.example.Editor"),
          QStringLiteral("saved"), QStringLiteral("{'title': <'Saved'>}")},
         {},
         &shell.received},
        {"GNotification to the shell", QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("org.example.Builder")}, {},
         &shell.received},
        {"GNotification through the portal", QStringLiteral("/usr/bin/python3"),
         {script, QStringLiteral("org.example.Sandboxed")}, {QStringLiteral("GTK_USE_PORTAL=1")}, &portal.received},
    };
    for (const Sender &sender : senders) {
        SCOPED_TRACE(sender.tag);
        const int receivedBefore = *sender.received;
        const int seenBefore = deliveries;
        // The monitor needs a moment to install its matches: the sender runs again until one is seen.
        QDeadlineTimer resend(0);
        std::vector<std::unique_ptr<QProcess>> runs;
        EXPECT_TRUE(waitUntil([&] {
            if (resend.hasExpired()) {
                auto run = std::make_unique<QProcess>();
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                for (const QString &entry : sender.environment)
                    environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
                run->setProcessEnvironment(environment);
                run->start(sender.program, sender.arguments);
                runs.push_back(std::move(run));
                resend.setRemainingTime(500);
            }
            return deliveries > seenBefore && *sender.received > receivedBefore;
        }));
        for (auto &run : runs)
            run->waitForFinished(5000);
    }
    EXPECT_TRUE(glow.isGlowActive());
    watcher.stop();
}

