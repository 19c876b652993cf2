#include "GnomeShellTopArea.h"

#include "TestWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

struct Extents {
    int x = 0, y = 0, width = 0, height = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Extents &extents)
{
    argument.beginStructure();
    argument << extents.x << extents.y << extents.width << extents.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Extents &extents)
{
    argument.beginStructure();
    argument >> extents.x >> extents.y >> extents.width >> extents.height;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)
Q_DECLARE_METATYPE(Extents)

namespace {

const QString objectEvents = u"org.a11y.atspi.Event.Object"_s;

// One accessible object of the stand-in shell.
struct Node {
    QString role;
    QString name;
    QRect extents;
    bool showing = true;
    QStringList children;  // paths
};

// The accessibility bus's registry and GNOME Shell's tree, as much of them as the top area reads:
// org.a11y.Bus names this same (private) bus, the registry lists the shell, and the shell answers
// for its objects and sends their events.
class StandInShell final : public QDBusVirtualObject {
public:
    explicit StandInShell(QDBusConnection shell)
        : m_shell(std::move(shell))
    {
        const QString root = u"/org/a11y/atspi/accessible/root"_s;
        nodes[root] = {u"application"_s, u"gnome-shell"_s, {}, true, {path(1)}};
        nodes[path(1)] = {u"window"_s, {}, {0, 0, 1280, 720}, true, {path(2)}};
        nodes[path(2)] = {u"panel"_s, {}, {0, 0, 1280, 720}, true, {path(4), path(7), path(8)}};
        nodes[path(4)] = {u"panel"_s, {}, {0, 0, 1280, 720}, true, {}};
        nodes[path(7)] = {u"panel"_s, {}, {0, 0, 1280, 32}, true, {}};  // the top bar
        nodes[path(8)] = {u"panel"_s, {}, {0, 0, 0, 0}, true, {}};      // the message tray
    }

    static QString path(int number) { return u"/org/a11y/atspi/accessible/%1"_s.arg(number); }
    QString busName() const { return m_shell.baseService(); }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls.append(message.member() + u' ' + message.path());
        const auto node = nodes.constFind(message.path());
        if (node == nodes.constEnd()) {
            connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
            return true;
        }
        QVariant answer;
        if (message.member() == u"GetChildren"_s) {
            QList<ObjectReference> children;
            for (const QString &child : node->children)
                children.append({busName(), QDBusObjectPath(child)});
            answer = QVariant::fromValue(children);
        } else if (message.member() == u"GetRoleName"_s) {
            answer = node->role;
        } else if (message.member() == u"GetState"_s) {
            answer = QVariant::fromValue(QList<uint>{node->showing ? 1U << 25 : 0U, 0U});
        } else if (message.member() == u"GetExtents"_s) {
            const QRect rect = node->extents;
            answer = QVariant::fromValue(Extents{rect.x(), rect.y(), rect.width(), rect.height()});
        } else if (message.member() == u"Get"_s) {
            answer = QVariant::fromValue(QDBusVariant(node->name));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        connection.send(message.createReply(answer));
        return true;
    }

    void send(const QString &path, const QString &member, const QString &detail, int value, const QVariant &object)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, objectEvents, member);
        signal << detail << value << 0 << QVariant::fromValue(QDBusVariant(object)) << QVariantMap();
        m_shell.send(signal);
    }
    void setShowing(const QString &path, bool showing)
    {
        nodes[path].showing = showing;
        send(path, u"StateChanged"_s, u"showing"_s, showing ? 1 : 0, 0);
    }
    void addBanner(const QString &path, const QRect &extents)
    {
        nodes[path] = {u"notification"_s, {}, extents, true, {}};
        nodes[StandInShell::path(8)].children.append(path);
        send(StandInShell::path(8), u"ChildrenChanged"_s, u"add"_s, 0,
             QVariant::fromValue(ObjectReference{busName(), QDBusObjectPath(path)}));
    }
    void removeBanner(const QString &path)
    {
        nodes.remove(path);
        nodes[StandInShell::path(8)].children.removeAll(path);
        send(StandInShell::path(8), u"ChildrenChanged"_s, u"remove"_s, 0,
             QVariant::fromValue(ObjectReference{busName(), QDBusObjectPath(path)}));
    }

    QHash<QString, Node> nodes;
    QStringList calls;

private:
    QDBusConnection m_shell;
};

// The accessibility bus's launcher (org.a11y.Bus) and registry.
class StandInRegistry final : public QDBusVirtualObject {
public:
    QString shell;
    QList<QStringList> registeredEvents;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == u"GetAddress"_s) {
            connection.send(message.createReply(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
        } else if (message.member() == u"GetChildren"_s) {
            const QList<ObjectReference> applications{{shell, QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)}};
            connection.send(message.createReply(QVariant::fromValue(applications)));
        } else if (message.member() == u"RegisterEvent"_s) {
            QStringList event{message.arguments().value(0).toString(), message.arguments().value(2).toString()};
            registeredEvents.append(event);
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }
};

struct ShellTopAreaBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        qDBusRegisterMetaType<ObjectReference>();
        qDBusRegisterMetaType<QList<ObjectReference>>();
        qDBusRegisterMetaType<Extents>();
        qDBusRegisterMetaType<QList<uint>>();
        registryBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"stand-in-registry"_s);
        shellBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"stand-in-shell"_s);
        ASSERT_TRUE(registryBus.isConnected() && shellBus.isConnected());
        shell = std::make_unique<StandInShell>(shellBus);
        registry.shell = shell->busName();
        ASSERT_TRUE(registryBus.registerVirtualObject(u"/org/a11y/bus"_s, &registry));
        ASSERT_TRUE(registryBus.registerVirtualObject(u"/org/a11y/atspi"_s, &registry,
                                                      QDBusConnection::SubPath));
        ASSERT_TRUE(registryBus.registerService(u"org.a11y.Bus"_s));
        ASSERT_TRUE(registryBus.registerService(u"org.a11y.atspi.Registry"_s));
        ASSERT_TRUE(shellBus.registerVirtualObject(u"/org/a11y/atspi/accessible"_s, shell.get(),
                                                   QDBusConnection::SubPath));
    }
    void TearDown() override
    {
        shell.reset();
        QDBusConnection::disconnectFromBus(u"stand-in-registry"_s);
        QDBusConnection::disconnectFromBus(u"stand-in-shell"_s);
    }

    QDBusConnection registryBus{QString()};
    QDBusConnection shellBus{QString()};
    StandInRegistry registry;
    std::unique_ptr<StandInShell> shell;
};

} // namespace

TEST_F(ShellTopAreaBus, followsTheTopBarAndTheBannersOfTheShellAlone)
{
    GnomeShellTopArea area(QDBusConnection::sessionBus(), [] { return QRect(0, 0, 1280, 720); });
    int panelChanges = 0;
    int bannerChanges = 0;
    QObject::connect(&area, &DesktopTopArea::topPanelChanged, [&] { ++panelChanges; });
    QObject::connect(&area, &DesktopTopArea::notificationBannerChanged, [&] { ++bannerChanges; });
    area.start();
    // The top bar, found by its place along the screen's top edge, shows the clock.
    ASSERT_TRUE(waitUntil([&] { return area.topPanelShowsClock(); }, 10000));
    EXPECT_FALSE(area.isTopPanelHidden());
    EXPECT_EQ(panelChanges, 1);
    // Only the shell is asked for its events.
    EXPECT_TRUE(waitUntil([&] { return registry.registeredEvents.size() == 2; }, 5000));
    for (const QStringList &event : registry.registeredEvents)
        EXPECT_EQ(event.value(1), shell->busName()) << event.value(0).toStdString();

    // A full-screen window: the shell hides its top bar, and shows it again.
    shell->setShowing(StandInShell::path(7), false);
    EXPECT_TRUE(waitUntil([&] { return area.isTopPanelHidden(); }, 5000));
    EXPECT_FALSE(area.topPanelShowsClock());
    shell->setShowing(StandInShell::path(7), true);
    EXPECT_TRUE(waitUntil([&] { return !area.isTopPanelHidden(); }, 5000));
    EXPECT_EQ(panelChanges, 3);

    // A banner is a child of the notification role while the shell shows it; another child is none.
    shell->nodes[StandInShell::path(20)] = {u"panel"_s, {}, {0, 0, 10, 10}, true, {}};
    shell->send(StandInShell::path(8), u"ChildrenChanged"_s, u"add"_s, 0,
                QVariant::fromValue(ObjectReference{shell->busName(), QDBusObjectPath(StandInShell::path(20))}));
    shell->addBanner(StandInShell::path(21), QRect(390, 36, 499, 76));
    ASSERT_TRUE(waitUntil([&] { return area.notificationBanner().has_value(); }, 5000));
    EXPECT_EQ(area.notificationBanner(), QRect(390, 36, 499, 76));
    shell->removeBanner(StandInShell::path(21));
    EXPECT_TRUE(waitUntil([&] { return !area.notificationBanner(); }, 5000));
    EXPECT_EQ(bannerChanges, 2);
    // A banner that stops showing before it is removed counts as gone at once.
    shell->addBanner(StandInShell::path(22), QRect(390, 36, 499, 76));
    ASSERT_TRUE(waitUntil([&] { return area.notificationBanner().has_value(); }, 5000));
    shell->setShowing(StandInShell::path(22), false);
    EXPECT_TRUE(waitUntil([&] { return !area.notificationBanner(); }, 5000));
}

TEST_F(ShellTopAreaBus, aShellThatGoesLeavesTheTopBarShownAndNoBanner)
{
    GnomeShellTopArea area(QDBusConnection::sessionBus(), [] { return QRect(0, 0, 1280, 720); });
    area.start();
    ASSERT_TRUE(waitUntil([&] { return area.topPanelShowsClock(); }, 10000));
    shell->setShowing(StandInShell::path(7), false);
    shell->addBanner(StandInShell::path(21), QRect(390, 36, 499, 76));
    ASSERT_TRUE(waitUntil([&] { return area.isTopPanelHidden() && area.notificationBanner(); }, 5000));
    // The shell's connection closes once nothing holds it any more.
    shell.reset();
    shellBus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(u"stand-in-shell"_s);
    EXPECT_TRUE(waitUntil([&] { return !area.isTopPanelHidden() && !area.notificationBanner(); }, 5000));
    EXPECT_FALSE(area.topPanelShowsClock());
}
