// A hostile stand-in for the desktop's accessibility service, on the session bus it is started on
// (which it also names as the accessibility bus):
//   brimlet-accessibility-stand-in silent COUNT [--mpris]
//     The registry lists one application, this program; its application object lists COUNT
//     children, and no question about any child is ever answered.
//   brimlet-accessibility-stand-in huge COUNT [--mpris]
//     The same, but every child answers, each after 5 ms: each is a window whose children are the
//     same COUNT elements again.
// --mpris: it also plays "Stand-in Song" as a Chromium media player (org.mpris.MediaPlayer2.chromium.*).
// It answers org.a11y.Bus (the address, accessibility on) and prints "ready" once its names are
// taken, then one "asked" line on the first question about the application's children and one
// "child asked" line on the first question about a child. (A list of 100,000 takes this program
// longer to send than one call's limit: the tests use 5,000, which cost minutes unbounded.)
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

struct Reference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Reference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Reference)

namespace {

class StandIn final : public QDBusVirtualObject {
public:
    StandIn(bool answers, int count, QString address)
        : m_answers(answers)
        , m_address(std::move(address))
    {
        const QString me = QDBusConnection::sessionBus().baseService();
        m_children.reserve(count);
        for (int index = 0; index < count; ++index)
            m_children.append({me, QDBusObjectPath(QStringLiteral("/child/%1").arg(index))});
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString path = message.path();
        const QString member = message.member();
        if (path == QStringLiteral("/org/a11y/bus")) {
            if (member == QStringLiteral("GetAddress"))
                return connection.send(message.createReply(m_address));
            if (member == QStringLiteral("Get"))
                return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
        }
        if (path == QStringLiteral("/org/a11y/atspi/accessible/root") && member == QStringLiteral("GetChildren")) {
            const QList<Reference> application{{connection.baseService(), QDBusObjectPath(QStringLiteral("/app"))}};
            return connection.send(message.createReply(QVariant::fromValue(application)));
        }
        if (path == QStringLiteral("/app") && member == QStringLiteral("GetChildren")) {
            if (!m_asked) {
                m_asked = true;
                std::printf("asked\n");
                std::fflush(stdout);
            }
            return connection.send(message.createReply(QVariant::fromValue(m_children)));
        }
        if (path == QStringLiteral("/org/mpris/MediaPlayer2"))
            return player(message, connection);
        if (!path.startsWith(QStringLiteral("/child/")))
            return false;
        if (!m_childAsked) {
            m_childAsked = true;
            std::printf("child asked\n");
            std::fflush(stdout);
        }
        // The children: never a word, or at once.
        if (!m_answers) {
            message.setDelayedReply(true);
            m_unanswered.append(message);
            return true;
        }
        QDBusMessage reply;
        if (member == QStringLiteral("GetRoleName"))
            reply = message.createReply(QStringLiteral("frame"));
        else if (member == QStringLiteral("GetChildren"))
            reply = message.createReply(QVariant::fromValue(m_children));
        else if (member == QStringLiteral("Get"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("Window"))));
        else
            reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        message.setDelayedReply(true);
        QTimer::singleShot(5, [connection, reply] { QDBusConnection(connection).send(reply); });
        return true;
    }

private:
    bool player(const QDBusMessage &message, const QDBusConnection &connection)
    {
        QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/track/1"))},
                             {QStringLiteral("xesam:title"), QStringLiteral("Stand-in Song")},
                             {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Nobody")}}};
        const QVariantMap root{{QStringLiteral("Identity"), QStringLiteral("Chromium")},
                               {QStringLiteral("CanQuit"), false}, {QStringLiteral("CanRaise"), false}};
        const QVariantMap playerProperties{
            {QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
            {QStringLiteral("Metadata"), metadata},
            {QStringLiteral("CanGoNext"), false},
            {QStringLiteral("CanGoPrevious"), false},
            {QStringLiteral("CanPlay"), true},
            {QStringLiteral("CanPause"), true},
            {QStringLiteral("CanControl"), true},
            {QStringLiteral("Position"), qlonglong(0)},
            {QStringLiteral("Rate"), 1.0},
        };
        const QList<QVariant> arguments = message.arguments();
        const QString interface = arguments.value(0).toString();
        const QVariantMap &properties = interface == QStringLiteral("org.mpris.MediaPlayer2") ? root : playerProperties;
        if (message.member() == QStringLiteral("GetAll"))
            return connection.send(message.createReply(QVariant::fromValue(properties)));
        if (message.member() == QStringLiteral("Get") && properties.contains(arguments.value(1).toString()))
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(properties.value(arguments.value(1).toString())))));
        return connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }

    bool m_answers;
    QString m_address;
    QList<Reference> m_children;
    QList<QDBusMessage> m_unanswered;
    bool m_asked = false;
    bool m_childAsked = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || (std::strcmp(argv[1], "silent") != 0 && std::strcmp(argv[1], "huge") != 0)) {
        std::fprintf(stderr, "usage: %s silent|huge COUNT [--mpris]\n", argv[0]);
        return 2;
    }
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!bus.isConnected() || address.isEmpty())
        return 2;
    StandIn standIn(std::strcmp(argv[1], "huge") == 0, std::atoi(argv[2]), address);
    if (!bus.registerVirtualObject(QStringLiteral("/"), &standIn, QDBusConnection::SubPath))
        return 2;
    QStringList names{QStringLiteral("org.a11y.Bus"), QStringLiteral("org.a11y.atspi.Registry")};
    if (argc > 3 && std::strcmp(argv[3], "--mpris") == 0)
        names << QStringLiteral("org.mpris.MediaPlayer2.chromium.instance%1").arg(QCoreApplication::applicationPid());
    for (const QString &name : names) {
        if (!bus.registerService(name)) {
            std::fprintf(stderr, "%s is taken\n", qPrintable(name));
            return 2;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
