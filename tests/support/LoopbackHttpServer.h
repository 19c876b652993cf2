#pragma once

#include "HttpClient.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of web clients. Routes answer by path; a silent
// route accepts the request and never answers (time-outs).
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool silent = false;
        QByteArray location;  // sent as a Location header when set (redirects)
        // When set, sent as it is in place of the composed reply, and the connection closed:
        // replies that break off or lie about their length.
        QByteArray raw;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    bool listen(const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &path) const;  // http://<listening address>:<port><path>

    void route(const QString &path, const Reply &reply) { m_routes.insert(path, reply); }
    // Full request targets (path and query) in the order they arrived.
    QList<QByteArray> requests() const { return m_requests; }
    // The Host header of each request, in the same order.
    QList<QByteArray> hosts() const { return m_hosts; }

private:
    void handle(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_routes;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_hosts;
};

// The HTTP client on the manual clock with a loopback server, for a web service's own tests.
struct LoopbackHttpRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    NetworkHttpClient http{scheduler};
    LoopbackHttpServer server;
    QObject context;
};

// A reply as the HTTP client hands it over: any status but 200 is an HTTP error.
inline HttpResponse httpReply(int status, const QByteArray &body)
{
    HttpResponse response;
    response.statusCode = status;
    response.body = body;
    if (status != 200)
        response.error = HttpResponse::Error::httpStatus;
    return response;
}
