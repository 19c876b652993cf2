#include "DBusMonitorNotificationWatcher.h"
#include "NotificationGlowManager.h"

#include "DefaultsStore.h"
#include "ManualClock.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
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

// GNOME Shell refusing a GNotification from an application it does not know.
class RefusingShellNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gtk.Notifications")
public:
    int refused = 0;
public Q_SLOTS:
    void AddNotification(const QString &, const QString &, const QVariantMap &)
    {
        ++refused;
        sendErrorReply(QStringLiteral("org.gtk.Notifications.InvalidApp"), QStringLiteral("InvalidApp"));
    }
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

// Calls are paired with their answers by the caller's name and the call's serial: only an answer
// without an error makes a delivery, and a call that expects no answer is one at once.
TEST(NotificationWatcherSessionBus, deliveriesAreNotificationCallsTheServerAccepted)
{
    using Type = DBusWireHeader::Type;
    const auto call = [](const char *interface, const char *member, const char *sender, quint32 serial,
                         bool noReply = false) {
        DBusWireHeader header;
        header.type = Type::methodCall;
        header.interface = interface;
        header.member = member;
        header.sender = sender;
        header.serial = serial;
        header.noReplyExpected = noReply;
        return header;
    };
    const auto answer = [](Type type, const char *destination, quint32 replySerial) {
        DBusWireHeader header;
        header.type = type;
        header.destination = destination;
        header.replySerial = replySerial;
        return header;
    };
    struct Row {
        const char *tag;
        std::vector<DBusWireHeader> messages;
        std::vector<bool> deliveries;
    };
    const Row rows[] = {
        {"Notify answered", {call("org.freedesktop.Notifications", "Notify", ":1.4", 7),
                             answer(Type::methodReturn, ":1.4", 7)}, {false, true}},
        {"Notify refused", {call("org.freedesktop.Notifications", "Notify", ":1.4", 7),
                            answer(Type::error, ":1.4", 7)}, {false, false}},
        {"another method answered", {call("org.freedesktop.Notifications", "GetServerInformation", ":1.4", 8),
                                     answer(Type::methodReturn, ":1.4", 8)}, {false, false}},
        {"an answer to another caller's serial", {call("org.freedesktop.Notifications", "Notify", ":1.4", 7),
                                                  answer(Type::methodReturn, ":1.9", 7)}, {false, false}},
        {"GNotification to the shell, refused as InvalidApp",
         {call("org.gtk.Notifications", "AddNotification", ":1.4", 3), answer(Type::error, ":1.4", 3)}, {false, false}},
        {"GNotification to the shell, accepted",
         {call("org.gtk.Notifications", "AddNotification", ":1.4", 3), answer(Type::methodReturn, ":1.4", 3)},
         {false, true}},
        {"GLib's GNotification expects no answer", {call("org.gtk.Notifications", "AddNotification", ":1.4", 3, true)},
         {true}},
        {"portal notification", {call("org.freedesktop.portal.Notification", "AddNotification", ":1.4", 5),
                                 answer(Type::methodReturn, ":1.4", 5)}, {false, true}},
        {"GNotification withdrawn", {call("org.gtk.Notifications", "RemoveNotification", ":1.4", 8, true)}, {false}},
        {"an answer seen twice counts once", {call("org.freedesktop.Notifications", "Notify", ":1.4", 7),
                                              answer(Type::methodReturn, ":1.4", 7),
                                              answer(Type::methodReturn, ":1.4", 7)}, {false, true, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        NotificationDeliveryTracker tracker;
        std::vector<bool> seen;
        for (const DBusWireHeader &message : row.messages)
            seen.push_back(tracker.observe(message));
        EXPECT_EQ(seen, row.deliveries);
    }
    NotificationDeliveryTracker tracker;
    for (quint32 serial = 1; serial <= NotificationDeliveryTracker::pendingLimit + 10; ++serial)
        tracker.observe(call("org.freedesktop.Notifications", "Notify", ":1.4", serial));
    EXPECT_EQ(tracker.pendingCount(), NotificationDeliveryTracker::pendingLimit) << "unanswered calls are forgotten";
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

// A notification the shell refused lights nothing: on the real bus, the monitor the watcher runs
// (same program, same rules) shows the refusal's error and the accepted call's answer, and the
// watcher's pairing counts only the accepted one.
TEST(NotificationWatcherSessionBus, aRefusedNotificationLightsNothing)
{
    if (!onPrivateBus())
        GTEST_SKIP() << "runs only on the private bus of its own CTest entry";

    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationServer server;
    RefusingShellNotifications shell;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/gtk/Notifications"), &shell, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.gtk.Notifications")));
    QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("refused-sender"));
    ASSERT_TRUE(sender.isConnected());
    const QByteArray senderName = sender.baseService().toUtf8();

    QProcess monitor;
    monitor.setStandardErrorFile(QProcess::nullDevice());
    monitor.start(DBusMonitorNotificationWatcher::defaultProgram(), DBusMonitorNotificationWatcher::arguments());
    ASSERT_TRUE(monitor.waitForStarted(5000));
    QByteArray unread;
    std::vector<DBusWireHeader> seen;
    const auto pump = [&] {
        unread += monitor.readAllStandardOutput();
        while (const std::optional<qsizetype> length = DBusWireHeader::messageLength(unread)) {
            if (unread.size() < *length)
                break;
            const std::optional<DBusWireHeader> header = DBusWireHeader::read(QByteArrayView(unread).first(*length));
            ASSERT_TRUE(header) << "a message of the monitor could not be read";
            seen.push_back(*header);
            unread.remove(0, *length);
        }
    };
    const auto callsFrom = [&](const char *member) {
        return std::count_if(seen.begin(), seen.end(), [&](const DBusWireHeader &header) {
            return header.type == DBusWireHeader::Type::methodCall && header.sender == senderName && header.member == member;
        });
    };
    // Until the monitor listens, an accepted notification is sent again and again.
    QDeadlineTimer resend(0);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        if (resend.hasExpired()) {
            sendNotify(sender);
            resend.setRemainingTime(300);
        }
        return callsFrom("Notify") > 0;
    }));
    const std::size_t from = seen.size();

    QDBusMessage add = QDBusMessage::createMethodCall(QStringLiteral("org.gtk.Notifications"),
                                                      QStringLiteral("/org/gtk/Notifications"),
                                                      QStringLiteral("org.gtk.Notifications"),
                                                      QStringLiteral("AddNotification"));
    add << QStringLiteral("org.example.Unknown") << QStringLiteral("n1") << QVariantMap{{QStringLiteral("title"), QStringLiteral("Hi")}};
    QDBusPendingCall refusal = sender.asyncCall(add);
    ASSERT_TRUE(waitUntil([&] { return refusal.isFinished(); }));
    EXPECT_TRUE(refusal.isError());
    EXPECT_EQ(shell.refused, 1);
    const auto accepted = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                           QStringLiteral("/org/freedesktop/Notifications"),
                                                           QStringLiteral("org.freedesktop.Notifications"),
                                                           QStringLiteral("Notify"));
        call << QStringLiteral("test") << uint(0) << QString() << QStringLiteral("After") << QString() << QStringList()
             << QVariantMap() << int(5000);
        return sender.asyncCall(call);
    }();
    ASSERT_TRUE(waitUntil([&] { return accepted.isFinished(); }));
    // Every message of both calls, up to the accepted one's answer, as the monitor wrote them.
    const auto answered = [&](DBusWireHeader::Type type) {
        return std::any_of(seen.begin() + qsizetype(from), seen.end(), [&](const DBusWireHeader &header) {
            return header.type == type && header.destination == senderName;
        });
    };
    // The accepted call is the first Notify after the refused one; its answer ends what is needed.
    const auto acceptedAnswerSeen = [&] {
        const auto isCall = [&](const DBusWireHeader &header, const char *member) {
            return header.type == DBusWireHeader::Type::methodCall && header.sender == senderName && header.member == member;
        };
        const auto refused = std::find_if(seen.begin() + qsizetype(from), seen.end(),
                                          [&](const DBusWireHeader &header) { return isCall(header, "AddNotification"); });
        const auto call = std::find_if(refused, seen.end(), [&](const DBusWireHeader &header) { return isCall(header, "Notify"); });
        return call != seen.end() && std::any_of(call, seen.end(), [&](const DBusWireHeader &header) {
                   return header.type == DBusWireHeader::Type::methodReturn && header.destination == senderName
                          && header.replySerial == call->serial;
               });
    };
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return answered(DBusWireHeader::Type::error) && acceptedAnswerSeen();
    }));
    NotificationDeliveryTracker tracker;
    int deliveries = 0;
    QStringList kinds;
    std::size_t first = from;
    while (!(seen[first].type == DBusWireHeader::Type::methodCall && seen[first].member == "AddNotification"))
        ++first;
    for (std::size_t i = first; i < seen.size(); ++i) {
        if (seen[i].sender != senderName && seen[i].destination != senderName)
            continue;
        deliveries += tracker.observe(seen[i]);
        if (seen[i].type == DBusWireHeader::Type::error)
            kinds << QString::fromUtf8(seen[i].errorName);
    }
    EXPECT_EQ(kinds, QStringList{QStringLiteral("org.gtk.Notifications.InvalidApp")});
    EXPECT_EQ(deliveries, 1) << "only the accepted notification";
    monitor.kill();
    monitor.waitForFinished(5000);
    bus.unregisterService(QStringLiteral("org.gtk.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/gtk/Notifications"));
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("refused-sender"));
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

