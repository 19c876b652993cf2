#include "XdgDesktopScreenCastPortal.h"

#include "XdgPortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString portalSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The documented values of SelectSources.
constexpr uint monitorSource = 1;
constexpr uint embeddedPointer = 2;
constexpr uint persistUntilRevoked = 2;

// Request and session tokens name objects under our bus name: unique in the process.
quint64 screenCastTokens = 0;

} // namespace

XdgDesktopScreenCastPortal::XdgDesktopScreenCastPortal(QDBusConnection bus, QObject *parent)
    : ScreenCastPortal(parent)
    , m_bus(std::move(bus))
{
}

XdgDesktopScreenCastPortal::~XdgDesktopScreenCastPortal()
{
    close();
}

QString XdgDesktopScreenCastPortal::nextToken()
{
    return QStringLiteral("brimlet_cast_%1").arg(++screenCastTokens);
}

void XdgDesktopScreenCastPortal::start(const QString &restoreToken, std::function<void(const Result &)> done)
{
    close();
    m_done = std::move(done);
    const quint64 attempt = m_attempt;
    if (!m_bus.isConnected()) {
        fail(Result::Outcome::unavailable, QStringLiteral("no session bus"));
        return;
    }
    // A cursor mode the portal does not offer would end the session, and options of a later
    // version than it has are refused: ask what it offers.
    QDBusMessage getAll = QDBusMessage::createMethodCall(XdgPortalRequest::service, XdgPortalRequest::path,
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("GetAll"));
    getAll << screenCastInterface;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, restoreToken](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (!current(attempt))
                    return;
                const QDBusPendingReply<QVariantMap> reply = *finished;
                if (reply.isError()) {
                    const QDBusError::ErrorType type = reply.error().type();
                    if (type == QDBusError::ServiceUnknown || type == QDBusError::UnknownInterface
                        || type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod) {
                        fail(Result::Outcome::unavailable, reply.error().message());
                        return;
                    }
                    // Version 1 of the interface: the desktop's default pointer, nothing kept.
                    createSession({});
                    return;
                }
                const QVariantMap properties = reply.value();
                Offer offer;
                offer.embedPointer = (properties.value(QStringLiteral("AvailableCursorModes")).toUInt() & embeddedPointer) != 0;
                offer.persists = properties.value(QStringLiteral("version")).toUInt() >= 4;
                if (offer.persists)
                    offer.restoreToken = restoreToken;
                createSession(offer);
            });
}

void XdgDesktopScreenCastPortal::createSession(const Offer &offer)
{
    const quint64 attempt = m_attempt;
    const QString sessionToken = QStringLiteral("brimlet_session_%1").arg(++screenCastTokens);
    XdgPortalRequest::send(
        m_bus, screenCastInterface, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), sessionToken}}, nextToken(), this,
        [this, attempt, offer](const XdgPortalRequest::Reply &reply) {
            if (!current(attempt))
                return;
            if (!reply.answered) {
                fail(reply.serviceMissing() ? Result::Outcome::unavailable : Result::Outcome::failed,
                     reply.error.message());
                return;
            }
            // The handle comes as an object path, or as a string from older portals.
            const QVariant handle = reply.results.value(QStringLiteral("session_handle"));
            m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
            if (reply.code != 0 || m_session.isEmpty()) {
                fail(reply.code == 1 ? Result::Outcome::cancelled : Result::Outcome::failed,
                     QStringLiteral("the desktop refused a screen-sharing session"));
                return;
            }
            m_bus.connect(XdgPortalRequest::service, m_session, portalSessionInterface, QStringLiteral("Closed"), this,
                          SLOT(sessionClosed(QVariantMap)));
            selectSources(offer);
        });
}

void XdgDesktopScreenCastPortal::selectSources(const Offer &offer)
{
    const quint64 attempt = m_attempt;
    QVariantMap options{{QStringLiteral("types"), monitorSource}, {QStringLiteral("multiple"), false}};
    if (offer.embedPointer)
        options.insert(QStringLiteral("cursor_mode"), embeddedPointer);
    // The choice is kept, so that the desktop's chooser comes once and not at every recording.
    if (offer.persists) {
        options.insert(QStringLiteral("persist_mode"), persistUntilRevoked);
        if (!offer.restoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), offer.restoreToken);
    }
    XdgPortalRequest::send(m_bus, screenCastInterface, QStringLiteral("SelectSources"),
                           {QVariant::fromValue(QDBusObjectPath(m_session))}, options, nextToken(), this,
                           [this, attempt](const XdgPortalRequest::Reply &reply) {
                               if (!current(attempt))
                                   return;
                               if (!reply.answered) {
                                   fail(Result::Outcome::failed, reply.error.message());
                                   return;
                               }
                               if (reply.code != 0) {
                                   fail(reply.code == 1 ? Result::Outcome::cancelled : Result::Outcome::failed,
                                        QStringLiteral("the desktop refused to share a monitor"));
                                   return;
                               }
                               startSession();
                           });
}

bool XdgDesktopScreenCastPortal::firstStream(const QVariant &streams, quint32 &node, QSize &size)
{
    if (!streams.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument argument = streams.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(ua{sv})"))
        return false;
    bool found = false;
    argument.beginArray();
    while (!argument.atEnd()) {
        quint32 id = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> id >> properties;
        argument.endStructure();
        if (found)
            continue;
        found = true;
        node = id;
        size = QSize();
        const QVariant sizeValue = properties.value(QStringLiteral("size"));
        if (sizeValue.canConvert<QDBusArgument>()) {
            const QDBusArgument pair = sizeValue.value<QDBusArgument>();
            if (pair.currentSignature() == QStringLiteral("(ii)")) {
                int width = 0, height = 0;
                pair.beginStructure();
                pair >> width >> height;
                pair.endStructure();
                size = QSize(width, height);
            }
        }
    }
    argument.endArray();
    return found;
}

void XdgDesktopScreenCastPortal::startSession()
{
    const quint64 attempt = m_attempt;
    XdgPortalRequest::send(
        m_bus, screenCastInterface, QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), QString()},
        {}, nextToken(), this, [this, attempt](const XdgPortalRequest::Reply &reply) {
            if (!current(attempt))
                return;
            if (!reply.answered) {
                fail(Result::Outcome::failed, reply.error.message());
                return;
            }
            if (reply.code == 1) {
                fail(Result::Outcome::cancelled, {});
                return;
            }
            if (reply.code != 0) {
                fail(Result::Outcome::failed, QStringLiteral("the desktop did not share the screen"));
                return;
            }
            quint32 node = 0;
            QSize size;
            if (!firstStream(reply.results.value(QStringLiteral("streams")), node, size)) {
                fail(Result::Outcome::failed, QStringLiteral("the desktop shared no stream"));
                return;
            }
            m_started = true;
            m_restoreToken = reply.results.value(QStringLiteral("restore_token")).toString();
            openRemote(node, size);
        });
}

void XdgDesktopScreenCastPortal::openRemote(quint32 node, QSize size)
{
    const quint64 attempt = m_attempt;
    QDBusMessage call = QDBusMessage::createMethodCall(XdgPortalRequest::service, XdgPortalRequest::path,
                                                       screenCastInterface, QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, node, size](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (!current(attempt))
                    return;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                if (reply.isError() || !reply.value().isValid()) {
                    fail(Result::Outcome::failed,
                         reply.isError() ? reply.error().message() : QStringLiteral("the desktop gave no stream connection"));
                    return;
                }
                Result result;
                result.outcome = Result::Outcome::started;
                result.remote = reply.value();
                result.node = node;
                result.size = size;
                result.restoreToken = m_restoreToken;
                finish(result);
            });
}

void XdgDesktopScreenCastPortal::finish(const Result &result)
{
    if (auto done = std::exchange(m_done, {}))
        done(result);
}

void XdgDesktopScreenCastPortal::fail(Result::Outcome outcome, const QString &error)
{
    auto done = std::exchange(m_done, {});
    close();
    if (done) {
        Result result;
        result.outcome = outcome;
        result.error = error;
        done(result);
    }
}

void XdgDesktopScreenCastPortal::close()
{
    ++m_attempt;
    m_done = {};
    m_started = false;
    m_restoreToken.clear();
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(XdgPortalRequest::service, m_session, portalSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed(QVariantMap)));
    // Not waited for: a portal that ends with the connection ends its sessions too.
    m_bus.send(QDBusMessage::createMethodCall(XdgPortalRequest::service, m_session, portalSessionInterface,
                                              QStringLiteral("Close")));
    m_session.clear();
}

void XdgDesktopScreenCastPortal::sessionClosed(const QVariantMap &)
{
    const bool started = m_started;
    auto done = std::exchange(m_done, {});
    m_bus.disconnect(XdgPortalRequest::service, m_session, portalSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed(QVariantMap)));
    m_session.clear();
    ++m_attempt;
    m_started = false;
    if (done) {
        Result result;
        result.error = QStringLiteral("the desktop ended the screen sharing");
        done(result);
    } else if (started) {
        Q_EMIT closedByDesktop();
    }
}
