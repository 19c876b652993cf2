#include "GnomeShellTopArea.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcShellTopArea, "app.fenwold.brimlet.shelltop")

namespace {

const QString shellAccessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString eventInterface = u"org.a11y.atspi.Event.Object"_s;
const QString shellRegistryService = u"org.a11y.atspi.Registry"_s;
const QString shellRootPath = u"/org/a11y/atspi/accessible/root"_s;
// AT-SPI's state bit of an object on screen (ATSPI_STATE_SHOWING).
constexpr int stateShowing = 25;
// The top bar is a child of the stage's first container, three steps below the application.
constexpr int topBarDepth = 3;

// (so): a bus name and an object path.
std::optional<std::pair<QString, QString>> objectReference(const QVariant &value)
{
    QVariant inner = value;
    if (inner.canConvert<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (!inner.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = inner.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return std::pair(service, path.path());
}

QList<std::pair<QString, QString>> childReferences(const QVariant &value)
{
    QList<std::pair<QString, QString>> found;
    if (!value.canConvert<QDBusArgument>())
        return found;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return found;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        found.append({service, path.path()});
    }
    argument.endArray();
    return found;
}

bool answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// Component.GetExtents' (iiii).
std::optional<QRect> extents(const QDBusMessage &reply)
{
    if (!answered(reply) || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

bool showing(const QDBusMessage &reply)
{
    if (!answered(reply) || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return false;
    const auto words = qdbus_cast<QList<uint>>(reply.arguments().constFirst().value<QDBusArgument>());
    return ((words.value(stateShowing / 32) >> (stateShowing % 32)) & 1U) != 0;
}

} // namespace

GnomeShellTopArea::GnomeShellTopArea(QDBusConnection session, std::function<QRect()> screen, QObject *parent)
    : DesktopTopArea(parent)
    , m_session(std::move(session))
    , m_screen(std::move(screen))
    , m_connectionName(u"brimlet-shell-top-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

GnomeShellTopArea::~GnomeShellTopArea()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QRect> GnomeShellTopArea::notificationBanner() const
{
    if (m_banners.isEmpty())
        return std::nullopt;
    QRect all;
    for (const QRect &banner : m_banners)
        all |= banner;
    return all;
}

void GnomeShellTopArea::ask(const QString &service, const QString &path, const QString &interface,
                            const QString &method, const QVariantList &arguments, Reply reply)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusConnection &bus = service == u"org.a11y.Bus"_s ? m_session : *m_bus;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeoutMs), this);
    const quint64 generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, reply = std::move(reply)] {
        watcher->deleteLater();
        // An answer about a shell that has gone since is nobody's.
        if (generation == m_generation)
            reply(watcher->reply());
    });
}

void GnomeShellTopArea::start()
{
    ask(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s, {}, [this](const QDBusMessage &reply) {
        if (!answered(reply)) {
            qCInfo(lcShellTopArea) << "no accessibility bus: GNOME Shell's top bar and banners are not followed";
            return;
        }
        connectToBus(reply.arguments().constFirst().toString());
    });
}

void GnomeShellTopArea::connectToBus(const QString &address)
{
    if (address.isEmpty() || m_bus)
        return;
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, m_connectionName));
    if (!m_bus->isConnected()) {
        qCInfo(lcShellTopArea) << "the accessibility bus does not answer:" << m_bus->lastError().message();
        return;
    }
    // A shell that goes (or comes again) is forgotten (or found again).
    m_bus->connect(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
                   u"NameOwnerChanged"_s, this, SLOT(nameOwnerChanged(QString,QString,QString)));
    findShell();
}

void GnomeShellTopArea::findShell()
{
    ask(shellRegistryService, shellRootPath, shellAccessibleInterface, u"GetChildren"_s, {}, [this](const QDBusMessage &reply) {
        if (!answered(reply))
            return;
        for (const auto &[service, path] : childReferences(reply.arguments().constFirst())) {
            ask(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {shellAccessibleInterface, u"Name"_s},
                [this, service = service](const QDBusMessage &name) {
                    if (m_shell.isEmpty() && answered(name)
                        && name.arguments().constFirst().value<QDBusVariant>().variant().toString() == u"gnome-shell"_s)
                        watchShell(service);
                });
        }
    });
}

void GnomeShellTopArea::watchShell(const QString &busName)
{
    m_shell = busName;
    qCInfo(lcShellTopArea) << "GNOME Shell's accessibility tree at" << busName;
    m_bus->connect(busName, QString(), eventInterface, u"ChildrenChanged"_s, this, SLOT(childrenChanged(QDBusMessage)));
    m_bus->connect(busName, QString(), eventInterface, u"StateChanged"_s, this, SLOT(stateChanged(QDBusMessage)));
    // Only the shell is asked to send them: other programs learn of no new listener.
    for (const QString &event : {u"object:children-changed"_s, u"object:state-changed:showing"_s})
        ask(shellRegistryService, u"/org/a11y/atspi/registry"_s, u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s,
            {event, QStringList(), busName}, [](const QDBusMessage &) {});
    findTopBar(shellRootPath, 0);
}

void GnomeShellTopArea::findTopBar(const QString &path, int depth)
{
    ask(m_shell, path, shellAccessibleInterface, u"GetChildren"_s, {}, [this, depth](const QDBusMessage &reply) {
        if (!answered(reply))
            return;
        for (const auto &[service, child] : childReferences(reply.arguments().constFirst())) {
            if (service != m_shell)
                continue;
            if (depth + 1 < topBarDepth) {
                findTopBar(child, depth + 1);
                continue;
            }
            ask(m_shell, child, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {uint(0)},
                [this, child = child](const QDBusMessage &extentsReply) {
                    const auto rect = extents(extentsReply);
                    const QRect screen = m_screen ? m_screen() : QRect();
                    // Along the whole top edge and far less tall than the screen.
                    if (!m_topBarPath.isEmpty() || !rect || screen.isEmpty() || rect->topLeft() != screen.topLeft()
                        || rect->width() != screen.width() || rect->height() <= 0 || rect->height() > screen.height() / 8)
                        return;
                    m_topBarPath = child;
                    qCInfo(lcShellTopArea) << "GNOME Shell's top bar:" << *rect;
                    // Found: its clock shows from now on, while the bar does.
                    Q_EMIT topPanelChanged();
                    readTopBarState();
                });
        }
    });
}

void GnomeShellTopArea::readTopBarState()
{
    ask(m_shell, m_topBarPath, shellAccessibleInterface, u"GetState"_s, {}, [this](const QDBusMessage &reply) {
        if (answered(reply))
            setTopBarHidden(!showing(reply));
    });
}

void GnomeShellTopArea::setTopBarHidden(bool hidden)
{
    if (m_topBarHidden == hidden)
        return;
    m_topBarHidden = hidden;
    qCInfo(lcShellTopArea) << (hidden ? "GNOME Shell hid its top bar" : "GNOME Shell shows its top bar");
    Q_EMIT topPanelChanged();
}

void GnomeShellTopArea::readBanner(const QString &path)
{
    ask(m_shell, path, shellAccessibleInterface, u"GetRoleName"_s, {}, [this, path](const QDBusMessage &role) {
        if (!answered(role) || role.arguments().constFirst().toString() != u"notification"_s)
            return;
        ask(m_shell, path, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {uint(0)},
            [this, path](const QDBusMessage &reply) {
                const auto rect = extents(reply);
                if (!rect || m_banners.value(path) == *rect)
                    return;
                m_banners.insert(path, *rect);
                Q_EMIT notificationBannerChanged();
            });
    });
}

void GnomeShellTopArea::childrenChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 4 || message.service() != m_shell)
        return;
    const auto child = objectReference(arguments.at(3));
    if (!child || child->first != m_shell)
        return;
    if (arguments.at(0).toString().startsWith(u"add"_s)) {
        readBanner(child->second);
    } else if (m_banners.remove(child->second)) {
        Q_EMIT notificationBannerChanged();
    }
}

void GnomeShellTopArea::stateChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.isEmpty() || message.service() != m_shell)
        return;
    const QString state = arguments.at(0).toString();
    const QString path = message.path();
    if (path == m_topBarPath && (state == u"showing"_s || state == u"visible"_s)) {
        readTopBarState();
    } else if (m_banners.contains(path)) {
        // A banner that stops showing or goes away is no banner; one that shows again is read again.
        if (state == u"defunct"_s || (state == u"showing"_s && arguments.value(1).toInt() == 0)) {
            m_banners.remove(path);
            Q_EMIT notificationBannerChanged();
        } else {
            readBanner(path);
        }
    }
}

void GnomeShellTopArea::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    Q_UNUSED(newOwner);
    if (!m_shell.isEmpty() && name == m_shell && !oldOwner.isEmpty()) {
        forgetShell();
        return;
    }
    // A program that joins the bus may be the shell again.
    if (m_shell.isEmpty() && name.startsWith(u':') && oldOwner.isEmpty())
        findShell();
}

void GnomeShellTopArea::forgetShell()
{
    ++m_generation;
    m_bus->disconnect(m_shell, QString(), eventInterface, u"ChildrenChanged"_s, this, SLOT(childrenChanged(QDBusMessage)));
    m_bus->disconnect(m_shell, QString(), eventInterface, u"StateChanged"_s, this, SLOT(stateChanged(QDBusMessage)));
    m_shell.clear();
    const bool hadTopBar = !m_topBarPath.isEmpty();
    m_topBarPath.clear();
    if (hadTopBar && !m_topBarHidden)
        Q_EMIT topPanelChanged();
    setTopBarHidden(false);
    if (!m_banners.isEmpty()) {
        m_banners.clear();
        Q_EMIT notificationBannerChanged();
    }
}
