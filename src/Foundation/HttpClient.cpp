#include "HttpClient.h"

#include "Scheduler.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <memory>

namespace {

// Redirects followed for a request whose addresses are checked (each one is looked up and checked).
constexpr int maximumCheckedRedirects = 10;

bool isPublicIPv4(quint32 address)
{
    struct Block {
        quint32 base;
        int bits;
    };
    static constexpr Block notPublic[] = {
        {0x00000000, 8},   // this network
        {0x0A000000, 8},   // private
        {0x64400000, 10},  // shared address space (carrier-grade NAT)
        {0x7F000000, 8},   // loopback
        {0xA9FE0000, 16},  // link-local
        {0xAC100000, 12},  // private
        {0xC0000000, 24},  // protocol assignments
        {0xC0000200, 24},  // documentation
        {0xC0586300, 24},  // 6to4 relay anycast
        {0xC0A80000, 16},  // private
        {0xC6120000, 15},  // benchmarking
        {0xC6336400, 24},  // documentation
        {0xCB007100, 24},  // documentation
        {0xE0000000, 4},   // multicast
        {0xF0000000, 4},   // reserved, limited broadcast
    };
    for (const Block &block : notPublic) {
        const quint32 mask = ~quint32(0) << (32 - block.bits);
        if ((address & mask) == block.base)
            return false;
    }
    return true;
}

} // namespace

bool HttpClient::isPublicAddress(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isPublicIPv4(address.toIPv4Address());
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR a = address.toIPv6Address();
    const auto ipv4At = [&a](int offset) {
        return quint32(a[offset]) << 24 | quint32(a[offset + 1]) << 16 | quint32(a[offset + 2]) << 8 | quint32(a[offset + 3]);
    };
    const auto zeroes = [&a](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (a[i] != 0)
                return false;
        }
        return true;
    };
    // IPv4-mapped ::ffff:0:0/96: the IPv4 address is where the connection goes.
    if (zeroes(0, 10) && a[10] == 0xff && a[11] == 0xff)
        return isPublicIPv4(ipv4At(12));
    // NAT64 64:ff9b::/96: the translator connects to the embedded IPv4 address.
    if (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xff && a[3] == 0x9b && zeroes(4, 12))
        return isPublicIPv4(ipv4At(12));
    // Global unicast is 2000::/3; everything else (::/96 IPv4-compatible, ::1, unique local,
    // link-local, site-local, multicast, local-use NAT64, discard) is not the public internet.
    if ((a[0] & 0xe0) != 0x20)
        return false;
    // 6to4 2002::/16: the relay forwards to the IPv4 address in bits 16-47.
    if (a[0] == 0x20 && a[1] == 0x02)
        return isPublicIPv4(ipv4At(2));
    // 2001::/23 protocol assignments: Teredo (2001::/32, reaches any IPv4 host), benchmarking, ORCHID.
    if (a[0] == 0x20 && a[1] == 0x01 && a[2] <= 0x01)
        return false;
    // Documentation: 2001:db8::/32 and 3fff::/20.
    if (a[0] == 0x20 && a[1] == 0x01 && a[2] == 0x0d && a[3] == 0xb8)
        return false;
    if (a[0] == 0x3f && a[1] == 0xff && (a[2] & 0xf0) == 0)
        return false;
    return true;
}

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

bool HttpClient::isAllowedRedirect(const QUrl &original, const QUrl &target)
{
    if (!isAllowedUrl(target))
        return false;
    return target.scheme().toLower() == QStringLiteral("https") || isLoopbackHost(original.host());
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

struct NetworkHttpClient::Transfer {
    HttpResponse response;
    ScheduledTask limit;
    bool done = false;
    QPointer<QNetworkReply> reply;
    QPointer<QObject> guard;
    Completion completion;
    qint64 maximumBytes = 0;
    std::function<bool(const QUrl &)> allowUrl;
    std::function<bool(const QHostAddress &)> allowAddress;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool ephemeral = false;
    int redirects = 0;
    // The request as the caller made it: redirects are judged against it.
    QUrl original;
    // Checked addresses of the current host not tried yet: the next one is tried when a
    // connection cannot be made at all (an IPv6 address on a machine without an IPv6 route).
    QList<QHostAddress> untried;

    void finish()
    {
        if (done)
            return;
        done = true;
        limit.cancel();
        if (reply)
            reply->deleteLater();
        if (guard && completion)
            completion(response);
    }

    // Every refusal ends the same way: the caller hears it first, then the transfer is dropped, so
    // the reply's own finished signal can no longer rewrite the reason.
    void fail(HttpResponse::Error error, const QString &text)
    {
        if (done)
            return;
        response.error = error;
        response.errorText = text;
        response.body.clear();
        const QPointer<QNetworkReply> current = reply;
        finish();
        // A reply that failed already (its finished signal still queued when the time limit ran
        // out on a busy machine) ends by itself; aborting it sets a second error, which Qt warns of.
        if (current && current->isRunning() && current->error() == QNetworkReply::NoError)
            current->abort();
    }
};

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler, QObject *parent)
    : NetworkHttpClient(scheduler,
                        [](const QString &host, QObject *context, LookupAnswer answer) {
                            QHostInfo::lookupHost(host, context, [answer](const QHostInfo &info) {
                                answer(info.addresses(), info.error() == QHostInfo::NoError ? QString() : info.errorString());
                            });
                        },
                        parent)
{
}

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler, HostLookup lookup, QObject *parent)
    : HttpClient(parent)
    , m_scheduler(scheduler)
    , m_lookup(std::move(lookup))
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

    auto transfer = std::make_shared<Transfer>();
    transfer->guard = guard;
    transfer->completion = std::move(completion);
    transfer->maximumBytes = request.maximumBytes;
    transfer->allowUrl = request.allowUrl;
    transfer->allowAddress = request.allowAddress;
    transfer->headers = request.headers;
    transfer->ephemeral = request.ephemeral;
    transfer->original = url;
    // One limit for the whole request: look-ups, redirects and bodies.
    transfer->limit = m_scheduler.after(request.timeLimit, [transfer] {
        transfer->fail(HttpResponse::Error::timedOut, QStringLiteral("timed out"));
    });
    if (transfer->allowAddress)
        resolveAndFetch(transfer, url);
    else
        fetch(transfer, url, std::nullopt);
}

void NetworkHttpClient::resolveAndFetch(const std::shared_ptr<Transfer> &transfer, const QUrl &url)
{
    auto judge = [this, transfer, url](const QList<QHostAddress> &addresses, const QString &error) {
        if (transfer->done)
            return;
        if (addresses.isEmpty()) {
            transfer->fail(HttpResponse::Error::network,
                           error.isEmpty() ? QStringLiteral("the host name has no address") : error);
            return;
        }
        // All of them: the connection could go to any one a resolver answers.
        for (const QHostAddress &address : addresses) {
            if (!transfer->allowAddress(address)) {
                transfer->fail(HttpResponse::Error::insecureScheme,
                               QStringLiteral("the host resolves to an address that is not allowed"));
                return;
            }
        }
        transfer->untried = addresses;
        fetch(transfer, url, transfer->untried.takeFirst());
    };
    const QHostAddress literal(url.host());
    if (!literal.isNull()) {
        // Answered later, as a look-up would be: get() never calls back inside itself.
        QMetaObject::invokeMethod(this, [judge, literal] { judge({literal}, {}); }, Qt::QueuedConnection);
        return;
    }
    m_lookup(url.host(), this, judge);
}

void NetworkHttpClient::fetch(const std::shared_ptr<Transfer> &transfer, const QUrl &url,
                              const std::optional<QHostAddress> &pinned)
{
    QUrl target = url;
    QNetworkRequest networkRequest;
    if (pinned) {
        QHostAddress address = *pinned;
        address.setScopeId({});
        target.setHost(address.toString());
        // The name stays the server's name for TLS (SNI and the certificate check) and HTTP.
        networkRequest.setPeerVerifyName(url.host());
        // HTTP/2 names the server by the address in the URL, not by the Host header.
        networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Redirects are followed here, each through its own look-up and check.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    } else {
        // Each redirect target passes the same scheme rule as the request itself.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    networkRequest.setUrl(target);
    // Bodies come as sent: Qt's own decompression checks neither the declared length nor the end
    // of the compressed stream, so a compressed reply cut off would pass as whole; and the size
    // cap then counts bytes received, not what a small body expands to.
    networkRequest.setRawHeader("Accept-Encoding", "identity");
    for (const auto &header : std::as_const(transfer->headers))
        networkRequest.setRawHeader(header.first, header.second);
    if (pinned) {
        QString host = url.host(QUrl::FullyEncoded);
        if (host.contains(u':'))
            host = u'[' + host + u']';
        if (url.port() != -1)
            host += u':' + QString::number(url.port());
        networkRequest.setRawHeader("Host", host.toLatin1());
    }
    if (transfer->ephemeral) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }

    QNetworkReply *reply = m_network->get(networkRequest);
    transfer->reply = reply;

    if (!pinned) {
        connect(reply, &QNetworkReply::redirected, reply, [transfer, reply](const QUrl &redirect) {
            if (transfer->done)
                return;
            const QUrl resolved = reply->url().resolved(redirect);
            if (isAllowedRedirect(transfer->original, resolved) && (!transfer->allowUrl || transfer->allowUrl(resolved))) {
                Q_EMIT reply->redirectAllowed();
                return;
            }
            transfer->fail(HttpResponse::Error::insecureScheme, QStringLiteral("redirected to an address that is not allowed"));
        });
    }
    // A body declared larger than allowed is refused before it is read.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [transfer, reply] {
        if (transfer->done)
            return;
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > transfer->maximumBytes)
            transfer->fail(HttpResponse::Error::tooLarge, QStringLiteral("response too large"));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply] {
        if (transfer->done)
            return;
        transfer->response.body += reply->readAll();
        if (transfer->response.body.size() > transfer->maximumBytes)
            transfer->fail(HttpResponse::Error::tooLarge, QStringLiteral("response too large"));
    });
    connect(reply, &QNetworkReply::finished, reply, [this, transfer, reply, url, pinned] {
        if (transfer->done)
            return;
        HttpResponse &response = transfer->response;
        response.body += reply->readAll();
        response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        const bool redirects = response.statusCode == 301 || response.statusCode == 302 || response.statusCode == 303
            || response.statusCode == 307 || response.statusCode == 308;
        if (pinned && redirects && !location.isEmpty()) {
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            if (++transfer->redirects > maximumCheckedRedirects) {
                transfer->fail(HttpResponse::Error::network, QStringLiteral("too many redirects"));
            } else if (!next.isValid() || !isAllowedRedirect(transfer->original, next)
                       || (transfer->allowUrl && !transfer->allowUrl(next))) {
                transfer->fail(HttpResponse::Error::insecureScheme, QStringLiteral("redirected to an address that is not allowed"));
            } else {
                reply->deleteLater();
                transfer->reply = nullptr;
                response.body.clear();
                response.statusCode = 0;
                resolveAndFetch(transfer, next);
            }
            return;
        }
        if (pinned && response.statusCode == 0 && reply->error() != QNetworkReply::NoError && response.body.isEmpty()
            && !transfer->untried.isEmpty()) {
            reply->deleteLater();
            transfer->reply = nullptr;
            fetch(transfer, url, transfer->untried.takeFirst());
            return;
        }
        if (response.body.size() > transfer->maximumBytes) {
            response.error = HttpResponse::Error::tooLarge;
            response.errorText = QStringLiteral("response too large");
            response.body.clear();
        } else if (const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
                   !encoding.isEmpty() && encoding != "identity") {
            response.error = HttpResponse::Error::network;
            response.errorText = QStringLiteral("the reply is encoded (%1) though no encoding was accepted").arg(QString::fromLatin1(encoding));
            response.body.clear();
        } else if (reply->error() != QNetworkReply::NoError
                   && (response.statusCode == 0 || (response.statusCode >= 200 && response.statusCode < 300))) {
            // No reply, or a success cut off after its status line (short body, broken chunk or
            // compressed stream): whatever arrived is not the reply. Any other status reports
            // itself below. Qt 6.4 now and then ends a chunked body at the connection's end with
            // no error; that case cannot be told apart here, and callers parse what they get.
            response.error = HttpResponse::Error::network;
            response.errorText = reply->errorString();
            response.body.clear();
        } else if (response.statusCode < 200 || response.statusCode >= 300) {
            response.error = HttpResponse::Error::httpStatus;
            response.errorText = QStringLiteral("HTTP status %1").arg(response.statusCode);
        }
        transfer->finish();
    });
}
