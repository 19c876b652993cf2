#pragma once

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
