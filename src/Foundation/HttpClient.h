#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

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
// for loopback hosts (the tests' servers), also as the target of a redirect. Completions run on the caller's thread, never after
// `context` is destroyed.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Completion = std::function<void(const HttpResponse &)>;
    virtual void get(const HttpRequest &request, QObject *context, Completion completion) = 0;

    // The full URL of a request, or an error when its scheme is not allowed.
    static QUrl composedUrl(const HttpRequest &request, HttpResponse::Error *error);
    static bool isLoopbackHost(const QString &host);
    // HTTPS anywhere, plain HTTP only to a loopback host: for the request and every redirect.
    static bool isAllowedUrl(const QUrl &url);
};

class NetworkHttpClient final : public HttpClient {
    Q_OBJECT
public:
    explicit NetworkHttpClient(Scheduler &scheduler, QObject *parent = nullptr);
    static NetworkHttpClient &shared();

    void get(const HttpRequest &request, QObject *context, Completion completion) override;

private:
    Scheduler &m_scheduler;
    QNetworkAccessManager *m_network;
};
