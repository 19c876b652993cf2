#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class Scheduler;

struct HttpRequest {
    QUrl url;  // scheme, host and path; the host comes from a setting
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;
    Duration timeLimit = std::chrono::seconds(15);
    qint64 maximumBytes = 4 * 1024 * 1024;
    // Further limits on the address, checked for the request and for every redirect target.
    std::function<bool(const QUrl &)> allowUrl;
    // Limits on where the host's name leads. When set, the client resolves the name itself, every
    // address it resolves to must pass, and it connects to those addresses in turn (the next only
    // when no connection could be made) without looking the name up again (a second answer could
    // differ); the same for every redirect target.
    std::function<bool(const QHostAddress &)> allowAddress;
    // Neither sends nor keeps cookies, and bypasses the cache.
    bool ephemeral = false;
};

struct HttpResponse {
    enum class Error { none, invalidRequest, insecureScheme, timedOut, tooLarge, network, httpStatus };
    Error error = Error::none;
    int statusCode = 0;
    QByteArray body;
    QString errorText;

    bool ok() const { return error == Error::none; }
};

// HTTPS GET with query items, a time limit and a response-size cap. Plain HTTP is accepted only
// for loopback hosts (the tests' servers); a redirect may lead to plain HTTP only from a request
// to loopback. A reply whose transfer failed (cut off, broken encoding) is a network error, never
// a short body. Completions run on the caller's thread, never after `context` is destroyed.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Completion = std::function<void(const HttpResponse &)>;
    virtual void get(const HttpRequest &request, QObject *context, Completion completion) = 0;

    // The full URL of a request, or an error when its scheme is not allowed.
    static QUrl composedUrl(const HttpRequest &request, HttpResponse::Error *error);
    static bool isLoopbackHost(const QString &host);
    // HTTPS anywhere, plain HTTP only to a loopback host: for the request.
    static bool isAllowedUrl(const QUrl &url);
    // For a redirect of a request to `original`: as isAllowedUrl(), and plain HTTP only when the
    // original request went to loopback (an HTTPS request never falls back to plain text).
    static bool isAllowedRedirect(const QUrl &original, const QUrl &target);
    // An address of the public internet: no loopback, private, shared (CGNAT), link-local,
    // multicast, reserved or documentation range, and IPv6 forms that carry an IPv4 address
    // (mapped, NAT64, 6to4) only when that address is public. Teredo and other tunnels are refused.
    static bool isPublicAddress(const QHostAddress &address);
};

class NetworkHttpClient final : public HttpClient {
    Q_OBJECT
public:
    // Answers the addresses of a host name, or an error text; on this thread, possibly later.
    using LookupAnswer = std::function<void(const QList<QHostAddress> &addresses, const QString &error)>;
    using HostLookup = std::function<void(const QString &host, QObject *context, LookupAnswer answer)>;

    // Over the system's resolver.
    explicit NetworkHttpClient(Scheduler &scheduler, QObject *parent = nullptr);
    NetworkHttpClient(Scheduler &scheduler, HostLookup lookup, QObject *parent = nullptr);
    static NetworkHttpClient &shared();

    void get(const HttpRequest &request, QObject *context, Completion completion) override;

private:
    struct Transfer;
    void resolveAndFetch(const std::shared_ptr<Transfer> &transfer, const QUrl &url);
    void fetch(const std::shared_ptr<Transfer> &transfer, const QUrl &url, const std::optional<QHostAddress> &pinned);

    Scheduler &m_scheduler;
    HostLookup m_lookup;
    QNetworkAccessManager *m_network;
};
