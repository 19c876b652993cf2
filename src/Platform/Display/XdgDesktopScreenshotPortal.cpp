#include "XdgDesktopScreenshotPortal.h"

#include "XdgPortalRequest.h"

#include <QUrl>

XdgDesktopScreenshotPortal::XdgDesktopScreenshotPortal(QDBusConnection bus, QObject *parent)
    : ScreenshotPortal(parent)
    , m_bus(std::move(bus))
{
}

void XdgDesktopScreenshotPortal::take(bool interactive, std::function<void(const Result &)> done)
{
    using Outcome = Result::Outcome;
    const QString token = QStringLiteral("brimlet_shot_%1").arg(++m_requests);
    XdgPortalRequest::send(
        m_bus, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"), {QString()},
        {{QStringLiteral("modal"), true}, {QStringLiteral("interactive"), interactive}}, token, this,
        [done = std::move(done)](const XdgPortalRequest::Reply &reply) {
            Result result;
            if (!reply.answered) {
                result.outcome = reply.serviceMissing() ? Outcome::unavailable : Outcome::failed;
                result.error = reply.error.message();
            } else if (reply.code == 0) {
                const QUrl uri(reply.results.value(QStringLiteral("uri")).toString());
                if (uri.isLocalFile()) {
                    result.outcome = Outcome::taken;
                    result.path = uri.toLocalFile();
                } else {
                    result.error = QStringLiteral("the screenshot service named no file");
                }
            } else if (reply.code == 1) {
                result.outcome = Outcome::cancelled;
            } else {
                result.error = QStringLiteral("the desktop refused the screenshot");
            }
            done(result);
        });
}
