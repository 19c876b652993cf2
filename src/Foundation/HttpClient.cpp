#include "HttpClient.h"

#include "Scheduler.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <memory>

bool HttpClient::isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool HttpClient::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLoopbackHost(url.host()));
}

QUrl HttpClient::composedUrl(const HttpRequest &request, HttpResponse::Error *error)
{
    *error = HttpResponse::Error::none;
    QUrl url = request.url;
    if (!url.isValid() || url.host().isEmpty()) {
        *error = HttpResponse::Error::invalidRequest;
        return {};
    }
    if (!isAllowedUrl(url)) {
        *error = HttpResponse::Error::insecureScheme;
        return {};
    }
    if (!request.query.isEmpty()) {
        QUrlQuery query(url);
        for (const auto &item : request.query)
            query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(item.first)),
                               QString::fromUtf8(QUrl::toPercentEncoding(item.second)));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler, QObject *parent)
    : HttpClient(parent)
    , m_scheduler(scheduler)
    , m_network(new QNetworkAccessManager(this))
{
}

NetworkHttpClient &NetworkHttpClient::shared()
{
    static NetworkHttpClient client(Scheduler::shared());
    return client;
}

void NetworkHttpClient::get(const HttpRequest &request, QObject *context, Completion completion)
{
    QPointer<QObject> guard(context);
    HttpResponse::Error error;
    QUrl url = composedUrl(request, &error);
    if (error == HttpResponse::Error::none && request.allowUrl && !request.allowUrl(url))
        error = HttpResponse::Error::insecureScheme;
    if (error != HttpResponse::Error::none) {
        HttpResponse response;
        response.error = error;
        response.errorText = error == HttpResponse::Error::insecureScheme
            ? QStringLiteral("only HTTPS is allowed")
            : QStringLiteral("invalid address");
        // Same contract as a network answer: never call back inside get().
        QMetaObject::invokeMethod(this, [guard, completion, response] {
            if (guard && completion)
                completion(response);
        }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest networkRequest(url);
    // Each redirect target passes the same scheme rule as the request itself.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);
    if (request.ephemeral) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }

    struct Pending {
        HttpResponse response;
        ScheduledTask limit;
        bool done = false;
    };
    auto pending = std::make_shared<Pending>();
    QNetworkReply *reply = m_network->get(networkRequest);
    const qint64 maximumBytes = request.maximumBytes;
    const auto allowUrl = request.allowUrl;

    auto finish = [pending, reply, guard, completion] {
        if (pending->done)
            return;
        pending->done = true;
        pending->limit.cancel();
        reply->deleteLater();
        if (guard && completion)
            completion(pending->response);
    };

    // Every refusal ends the same way: the caller hears it first, then the transfer is dropped, so
    // the reply's own finished signal can no longer rewrite the reason.
    auto fail = [pending, reply, finish](HttpResponse::Error error, const QString &text) {
        pending->response.error = error;
        pending->response.errorText = text;
        pending->response.body.clear();
        finish();
        reply->abort();
    };

    connect(reply, &QNetworkReply::redirected, reply, [pending, reply, fail, allowUrl](const QUrl &target) {
        if (pending->done)
            return;
        const QUrl resolved = reply->url().resolved(target);
        if (isAllowedUrl(resolved) && (!allowUrl || allowUrl(resolved))) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        fail(HttpResponse::Error::insecureScheme, QStringLiteral("redirected to an address that is not allowed"));
    });
    // A body declared larger than allowed is refused before it is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [pending, reply, maximumBytes, fail] {
        if (pending->done)
            return;
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > maximumBytes)
            fail(HttpResponse::Error::tooLarge, QStringLiteral("response too large"));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [pending, reply, maximumBytes, fail] {
        if (pending->done)
            return;
        pending->response.body += reply->readAll();
        if (pending->response.body.size() > maximumBytes)
            fail(HttpResponse::Error::tooLarge, QStringLiteral("response too large"));
    });
    connect(reply, &QNetworkReply::finished, reply, [pending, reply, maximumBytes, finish] {
        if (pending->done)
            return;
        pending->response.body += reply->readAll();
        pending->response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (pending->response.body.size() > maximumBytes) {
            pending->response.error = HttpResponse::Error::tooLarge;
            pending->response.errorText = QStringLiteral("response too large");
            pending->response.body.clear();
        } else if (reply->error() != QNetworkReply::NoError && pending->response.statusCode == 0) {
            pending->response.error = HttpResponse::Error::network;
            pending->response.errorText = reply->errorString();
        } else if (pending->response.statusCode < 200 || pending->response.statusCode >= 300) {
            pending->response.error = HttpResponse::Error::httpStatus;
            pending->response.errorText = QStringLiteral("HTTP status %1").arg(pending->response.statusCode);
        }
        finish();
    });

    pending->limit = m_scheduler.after(request.timeLimit, [fail] {
        fail(HttpResponse::Error::timedOut, QStringLiteral("timed out"));
    });
}
