#include "AtSpiAccessibilityTree.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString registryService = u"org.a11y.atspi.Registry"_s;
const QString rootPath = u"/org/a11y/atspi/accessible/root"_s;
const QString nullPath = u"/org/a11y/atspi/null"_s;
const QString atSpiPropertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// AT-SPI state bits (AtspiStateType).
constexpr int stateEnabled = 8;
constexpr int stateFocusable = 11;
constexpr int stateSensitive = 24;

// An (so) reference list as GetChildren answers it: the first `limit` entries.
QList<QPair<QString, QString>> references(const QVariant &value, int limit)
{
    QList<QPair<QString, QString>> found;
    if (!value.canConvert<QDBusArgument>())
        return found;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return found;
    argument.beginArray();
    while (!argument.atEnd() && found.size() < limit) {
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

std::optional<QPair<QString, QString>> reference(const QVariant &value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return QPair<QString, QString>{service, path.path()};
}

// The time a call may wait: the service's own limit, cut to what the caller has left.
int waitFor(int serviceLimitMs, const QDeadlineTimer &deadline)
{
    return int(std::min<qint64>(serviceLimitMs, deadline.remainingTime()));
}

QDBusMessage timedOut()
{
    return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no time left"));
}

} // namespace

AtSpiAccessibilityTree::AtSpiAccessibilityTree(Services services)
    : m_services(std::move(services))
    , m_connectionName(u"brimlet-a11y-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

AtSpiAccessibilityTree::~AtSpiAccessibilityTree()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

QString AtSpiAccessibilityTree::roleFor(const QString &atSpiRoleName)
{
    static const QHash<QString, QString> roles{
        {u"push button"_s, u"AXButton"_s},      {u"toggle button"_s, u"AXButton"_s},
        {u"button"_s, u"AXButton"_s},           {u"document web"_s, u"AXWebArea"_s},
        {u"document frame"_s, u"AXWebArea"_s},  {u"entry"_s, u"AXTextField"_s},
        {u"text"_s, u"AXTextField"_s},          {u"password text"_s, u"AXTextField"_s},
        {u"static"_s, u"AXStaticText"_s},       {u"label"_s, u"AXStaticText"_s},
        {u"heading"_s, u"AXHeading"_s},         {u"frame"_s, u"AXWindow"_s},
        {u"window"_s, u"AXWindow"_s},           {u"dialog"_s, u"AXWindow"_s},
        {u"section"_s, u"AXGroup"_s},           {u"panel"_s, u"AXGroup"_s},
        {u"grouping"_s, u"AXGroup"_s},          {u"form"_s, u"AXGroup"_s},
        {u"table row"_s, u"AXRow"_s},           {u"list item"_s, u"AXRow"_s},
        {u"table cell"_s, u"AXCell"_s},         {u"radio button"_s, u"AXRadioButton"_s},
        {u"application"_s, u"AXApplication"_s},
    };
    return roles.value(atSpiRoleName, atSpiRoleName.isEmpty() ? QString() : u"AX:"_s + atSpiRoleName);
}

bool AtSpiAccessibilityTree::connectToAccessibilityBus(const QDeadlineTimer &deadline)
{
    if (m_bus && m_bus->isConnected())
        return true;
    if (m_bus) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_bus.reset();
        m_connectionName = u"brimlet-a11y-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    const int wait = waitFor(defaultCallTimeoutMs * 4, deadline);
    if (!m_services.session.isConnected() || wait <= 0)
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s,
                                                      u"GetAddress"_s);
    const QDBusMessage reply = m_services.session.call(ask, QDBus::Block, wait);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString address = reply.arguments().constFirst().toString();
    if (address.isEmpty())
        return false;
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, m_connectionName));
    return m_bus->isConnected();
}

bool AtSpiAccessibilityTree::isProcessTrusted(int waitMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    const int wait = waitFor(defaultCallTimeoutMs * 4, deadline);
    if (!m_services.session.isConnected() || wait <= 0)
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, atSpiPropertiesInterface,
                                                      u"Get"_s);
    ask << u"org.a11y.Status"_s << u"IsEnabled"_s;
    const QDBusMessage reply = m_services.session.call(ask, QDBus::Block, wait);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool() && connectToAccessibilityBus(deadline);
}

std::optional<AtSpiAccessibilityTree::Object> AtSpiAccessibilityTree::object(Element element) const
{
    const auto it = m_objects.constFind(element);
    if (it == m_objects.constEnd())
        return std::nullopt;
    return *it;
}

AccessibilityTree::Element AtSpiAccessibilityTree::handle(const QString &service, const QString &path)
{
    const QPair<QString, QString> key{service, path};
    if (const auto it = m_handles.constFind(key); it != m_handles.constEnd())
        return *it;
    const Element element = m_nextHandle++;
    m_objects.insert(element, {service, path});
    m_handles.insert(key, element);
    return element;
}

QDBusMessage AtSpiAccessibilityTree::call(const Object &target, const QString &interface, const QString &method,
                                          const QDeadlineTimer &deadline, const QVariantList &arguments)
{
    const int wait = waitFor(m_timeoutOfService.value(target.service, defaultCallTimeoutMs), deadline);
    if (wait <= 0)
        return timedOut();
    QDBusMessage message = QDBusMessage::createMethodCall(target.service, target.path, interface, method);
    message.setArguments(arguments);
    return m_bus->call(message, QDBus::Block, wait);
}

QVariant AtSpiAccessibilityTree::property(const Object &target, const QString &name, const QDeadlineTimer &deadline)
{
    const QDBusMessage reply = call(target, atSpiPropertiesInterface, u"Get"_s, deadline, {accessibleInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<QList<AccessibilityTree::Element>> AtSpiAccessibilityTree::children(const Object &target, int limit,
                                                                                  const QDeadlineTimer &deadline)
{
    QList<Element> found;
    if (limit <= 0)
        return found;
    const QDBusMessage reply = call(target, accessibleInterface, u"GetChildren"_s, deadline);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        for (const auto &[service, path] : references(reply.arguments().constFirst(), limit))
            if (path != nullPath && !service.isEmpty())
                found.append(handle(service, path));
        return found;
    }
    // Some toolkits answer only one child at a time.
    bool ok = false;
    const int count = property(target, u"ChildCount"_s, deadline).toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (int index = 0; index < std::min(count, limit) && !deadline.hasExpired(); ++index) {
        const QDBusMessage child = call(target, accessibleInterface, u"GetChildAtIndex"_s, deadline, {index});
        if (child.type() != QDBusMessage::ReplyMessage || child.arguments().isEmpty())
            continue;
        if (const auto ref = reference(child.arguments().constFirst()); ref && ref->second != nullPath)
            found.append(handle(ref->first, ref->second));
    }
    return found;
}

QString AtSpiAccessibilityTree::executableOf(const QString &service, const QDeadlineTimer &deadline)
{
    const int wait = waitFor(defaultCallTimeoutMs, deadline);
    if (wait <= 0)
        return {};
    const QDBusMessage ask = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                            u"org.freedesktop.DBus"_s, u"GetConnectionUnixProcessID"_s)
        << service;
    const QDBusMessage reply = m_bus->call(ask, QDBus::Block, wait);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const uint pid = reply.arguments().constFirst().toUInt();
    if (pid == 0)
        return {};
    return QFileInfo(QFileInfo(u"%1/%2/exe"_s.arg(m_services.procRoot).arg(pid)).symLinkTarget()).fileName();
}

std::optional<AccessibilityTree::Element> AtSpiAccessibilityTree::applicationElement(const QString &applicationId,
                                                                                    int waitMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    // Each operation starts here: handles of earlier ones may go.
    if (m_objects.size() > handleLimit) {
        m_objects.clear();
        m_handles.clear();
    }
    if (applicationId.isEmpty() || !m_services.appIdOfExecutable || !connectToAccessibilityBus(deadline))
        return std::nullopt;
    const auto applications = children({registryService, rootPath}, applicationLimit, deadline);
    if (!applications)
        return std::nullopt;
    for (const Element application : *applications) {
        if (deadline.hasExpired())
            break;
        const Object target = m_objects.value(application);
        if (m_services.appIdOfExecutable(executableOf(target.service, deadline)) == applicationId)
            return application;
    }
    return std::nullopt;
}

void AtSpiAccessibilityTree::setMessagingTimeout(Element element, double seconds)
{
    QMutexLocker lock(&m_mutex);
    if (const auto target = object(element))
        m_timeoutOfService.insert(target->service, std::clamp(int(seconds * 1000), 1, defaultCallTimeoutMs * 8));
}

std::optional<QList<AccessibilityTree::Element>> AtSpiAccessibilityTree::elements(Element element, const QString &attribute,
                                                                                  int limit, int waitMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    const auto target = object(element);
    if (!target || !m_bus || (attribute != u"AXChildren"_s && attribute != u"AXWindows"_s))
        return std::nullopt;
    // Only the children taken are looked at: a list of any length costs one call, and a window
    // list costs one role question per window asked for.
    const auto all = children(*target, limit, deadline);
    if (attribute == u"AXChildren"_s || !all)
        return all;
    QList<Element> windows;
    for (const Element child : *all) {
        const QDBusMessage role = call(m_objects.value(child), accessibleInterface, u"GetRoleName"_s, deadline);
        if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty()
            && roleFor(role.arguments().constFirst().toString()) == u"AXWindow"_s)
            windows.append(child);
    }
    return windows;
}

QVariant AtSpiAccessibilityTree::value(Element element, const QString &attribute, int waitMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    const auto target = object(element);
    if (!target || !m_bus)
        return {};
    if (attribute == u"AXRole"_s) {
        const QDBusMessage reply = call(*target, accessibleInterface, u"GetRoleName"_s, deadline);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return roleFor(reply.arguments().constFirst().toString());
    }
    if (attribute == u"AXTitle"_s) {
        const QVariant name = property(*target, u"Name"_s, deadline);
        return name.typeId() == QMetaType::QString ? name : QVariant();
    }
    if (attribute == u"AXDescription"_s || attribute == u"AXHelp"_s) {
        const QVariant description = property(*target, u"Description"_s, deadline);
        return description.typeId() == QMetaType::QString ? description : QVariant();
    }
    if (attribute == u"AXEnabled"_s) {
        const QDBusMessage reply = call(*target, accessibleInterface, u"GetState"_s, deadline);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        QList<uint> words;
        const QVariant state = reply.arguments().constFirst();
        if (state.canConvert<QDBusArgument>())
            words = qdbus_cast<QList<uint>>(state.value<QDBusArgument>());
        if (words.isEmpty())
            return {};
        const auto bit = [&words](int state) { return (words.value(state / 32) >> (state % 32)) & 1U; };
        if (bit(stateEnabled) || bit(stateSensitive))
            return true;
        // Gecko leaves both out of a page's working buttons; only one that says it can be
        // focused but not used is known to be disabled.
        return bit(stateFocusable) ? QVariant(false) : QVariant();
    }
    if (attribute == u"AXURL"_s) {
        const QDBusMessage reply = call(*target, u"org.a11y.atspi.Document"_s, u"GetAttributes"_s, deadline);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        QMap<QString, QString> attributes;
        const QVariant answer = reply.arguments().constFirst();
        if (answer.canConvert<QDBusArgument>())
            answer.value<QDBusArgument>() >> attributes;
        // Chromium says URI, Gecko DocURL.
        const QString address = attributes.value(u"URI"_s, attributes.value(u"DocURL"_s));
        const QUrl url(address, QUrl::StrictMode);
        return address.isEmpty() || !url.isValid() ? QVariant() : QVariant(url);
    }
    if (attribute == u"AXValue"_s) {
        const QDBusMessage reply = call(*target, u"org.a11y.atspi.Text"_s, u"GetText"_s, deadline, {0, -1});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().toString();
    }
    return {};
}

bool AtSpiAccessibilityTree::perform(Element element, const QString &action, int waitMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    const auto target = object(element);
    if (!target || !m_bus || action != u"AXPress"_s)
        return false;
    // The first action of a button is its press ("click", "press" or "activate"). Gecko carries an
    // action out only once its actions were listed.
    const QDBusMessage listed = call(*target, u"org.a11y.atspi.Action"_s, u"GetActions"_s, deadline);
    if (listed.type() != QDBusMessage::ReplyMessage)
        return false;
    // A click focuses what it presses. A busy Firefox dropped about half of the presses made on a
    // control that was not focused, and none once it was; its answer does not matter.
    call(*target, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s, deadline);
    const QDBusMessage reply = call(*target, u"org.a11y.atspi.Action"_s, u"DoAction"_s, deadline, {0});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toBool();
}
