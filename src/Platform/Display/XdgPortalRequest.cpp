#include "XdgPortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {

const QString portalRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The desktop's dialogs wait for the user; the call itself returns at once.
constexpr int portalCallTimeout = 60000;

} // namespace

const QString XdgPortalRequest::service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString XdgPortalRequest::path = QStringLiteral("/org/freedesktop/portal/desktop");

bool XdgPortalRequest::Reply::serviceMissing() const
{
    if (answered)
        return false;
    const QDBusError::ErrorType type = error.type();
    return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownInterface
        || type == QDBusError::UnknownMethod || type == QDBusError::UnknownObject;
}

XdgPortalRequest::XdgPortalRequest(QDBusConnection bus, std::function<void(const Reply &)> done, QObject *owner)
    : QObject(owner)
    , m_bus(std::move(bus))
    , m_done(std::move(done))
{
}

QString XdgPortalRequest::objectPath(const QString &kind, const QString &uniqueName, const QString &token)
{
    // ":1.42" becomes "1_42".
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return path + u'/' + kind + u'/' + sender + u'/' + token;
}

bool XdgPortalRequest::listen(const QString &requestPath)
{
    if (requestPath == m_path)
        return true;
    if (!m_path.isEmpty())
        m_bus.disconnect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    m_path = requestPath;
    // Only the portal's own name may answer.
    return m_bus.connect(service, requestPath, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
}

void XdgPortalRequest::answer(const Reply &reply)
{
    if (!m_path.isEmpty())
        m_bus.disconnect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    if (auto done = std::exchange(m_done, {}))
        done(reply);
    deleteLater();
}

void XdgPortalRequest::took()
{
    m_took = true;
    if (m_taken)
        m_taken();
}

void XdgPortalRequest::response(uint code, const QVariantMap &results)
{
    // The portal replies before it answers, but a reply that came in before its watcher was made
    // is handled after the signals that followed it: the answer says the call was taken.
    if (!m_took) {
        if (m_wanted && !m_wanted())
            m_done = {};
        else
            took();
    }
    Reply reply;
    reply.answered = true;
    reply.code = code;
    reply.results = results;
    answer(reply);
}

void XdgPortalRequest::close(const QString &requestPath)
{
    if (!m_path.isEmpty())
        m_bus.disconnect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    m_done = {};
    m_bus.asyncCall(QDBusMessage::createMethodCall(service, requestPath, portalRequestInterface, QStringLiteral("Close")));
    deleteLater();
}

void XdgPortalRequest::send(QDBusConnection bus, const QString &interface, const QString &method,
                            const QVariantList &arguments, QVariantMap options, const QString &token, QObject *owner,
                            std::function<void(const Reply &)> done, std::function<void()> taken,
                            std::function<bool()> wanted)
{
    auto *request = new XdgPortalRequest(bus, std::move(done), owner);
    request->m_taken = std::move(taken);
    request->m_wanted = std::move(wanted);
    if (!bus.isConnected()) {
        Reply reply;
        reply.error = QDBusError(QDBusError::ServiceUnknown, QStringLiteral("no session bus"));
        request->answer(reply);
        return;
    }
    request->listen(objectPath(QStringLiteral("request"), bus.baseService(), token));

    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    for (const QVariant &argument : arguments)
        call << argument;
    call << options;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, portalCallTimeout), request);
    QPointer<XdgPortalRequest> guard(request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [guard](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // Gone, or answered or closed already.
        if (!guard || !guard->m_done)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            Reply failed;
            failed.error = reply.error();
            guard->answer(failed);
            return;
        }
        if (guard->m_wanted && !guard->m_wanted()) {
            guard->close(reply.value().path());
            return;
        }
        // Older portals choose the path themselves.
        guard->listen(reply.value().path());
        guard->took();
    });
}
