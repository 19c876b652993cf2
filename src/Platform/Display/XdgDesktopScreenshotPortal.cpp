#include "XdgDesktopScreenshotPortal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace {

const QString screenshotPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString screenshotPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

XdgScreenshotPortalRequest::XdgScreenshotPortalRequest(QDBusConnection bus,
                                                       std::function<void(const ScreenshotPortal::Result &)> done,
                                                       QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_done(std::move(done))
{
}

bool XdgScreenshotPortalRequest::listen(const QString &path)
{
    if (path == m_path)
        return true;
    if (!m_path.isEmpty())
        m_bus.disconnect(screenshotPortalService, m_path, screenshotRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    m_path = path;
    // Only the portal's own name may answer.
    return m_bus.connect(screenshotPortalService, path, screenshotRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
}

void XdgScreenshotPortalRequest::answer(const ScreenshotPortal::Result &result)
{
    if (auto done = std::exchange(m_done, {}))
        done(result);
    deleteLater();
}

void XdgScreenshotPortalRequest::response(uint code, const QVariantMap &results)
{
    using Outcome = ScreenshotPortal::Result::Outcome;
    ScreenshotPortal::Result result;
    if (code == 0) {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (uri.isLocalFile()) {
            result.outcome = Outcome::taken;
            result.path = uri.toLocalFile();
        } else {
            result.outcome = Outcome::failed;
            result.error = QStringLiteral("the screenshot service named no file");
        }
    } else if (code == 1) {
        result.outcome = Outcome::cancelled;
    } else {
        result.outcome = Outcome::failed;
        result.error = QStringLiteral("the desktop refused the screenshot");
    }
    answer(result);
}

XdgDesktopScreenshotPortal::XdgDesktopScreenshotPortal(QDBusConnection bus, QObject *parent)
    : ScreenshotPortal(parent)
    , m_bus(std::move(bus))
{
}

QString XdgDesktopScreenshotPortal::requestPath(const QString &uniqueName, const QString &token)
{
    // ":1.42" becomes "1_42".
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return screenshotPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

void XdgDesktopScreenshotPortal::take(bool interactive, std::function<void(const Result &)> done)
{
    using Outcome = Result::Outcome;
    if (!m_bus.isConnected()) {
        done({Outcome::unavailable, {}, {}});
        return;
    }
    const QString token = QStringLiteral("brimlet_shot_%1").arg(++m_requests);
    auto *request = new XdgScreenshotPortalRequest(m_bus, std::move(done), this);
    request->listen(requestPath(m_bus.baseService(), token));

    QDBusMessage call = QDBusMessage::createMethodCall(screenshotPortalService, screenshotPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                     {QStringLiteral("modal"), true},
                                     {QStringLiteral("interactive"), interactive}};
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 60000), request);
    QPointer<XdgScreenshotPortalRequest> guard(request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [guard](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (!guard)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            const QDBusError::ErrorType type = reply.error().type();
            // Nothing serves the portal, or its screenshot interface, here.
            if (type == QDBusError::ServiceUnknown || type == QDBusError::UnknownInterface
                || type == QDBusError::UnknownMethod || type == QDBusError::UnknownObject)
                guard->answer({Outcome::unavailable, {}, reply.error().message()});
            else
                guard->answer({Outcome::failed, {}, reply.error().message()});
            return;
        }
        // Older portals choose the path themselves.
        guard->listen(reply.value().path());
    });
}

