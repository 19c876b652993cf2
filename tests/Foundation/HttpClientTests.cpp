#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

struct Harness {
    ManualClock clock;
    Scheduler scheduler{clock};
    NetworkHttpClient client{scheduler};
    LoopbackHttpServer server;
    QObject context;

    Harness() { EXPECT_TRUE(server.listen()); }

    void start(const HttpRequest &request, std::optional<HttpResponse> &out)
    {
        client.get(request, &context, [&out](const HttpResponse &r) { out = r; });
    }
    std::optional<HttpResponse> get(const HttpRequest &request)
    {
        std::optional<HttpResponse> response;
        start(request, response);
        waitUntil([&] { return response.has_value(); });
        return response;
    }
};

} // namespace

TEST(HttpClient, getsWithEncodedQueryItems)
{
    Harness h;
    h.server.route(QStringLiteral("/v1/search"), {200, R"({"ok":true})"});
    HttpRequest request;
    request.url = h.server.url(QStringLiteral("/v1/search"));
    request.query = {{QStringLiteral("name"), QStringLiteral("São Paulo & Co")}, {QStringLiteral("count"), QStringLiteral("1")}};
    const auto response = h.get(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ok()) << response->errorText.toStdString();
    EXPECT_EQ(response->body, QByteArray(R"({"ok":true})"));
    ASSERT_EQ(h.server.requests().size(), 1);
    const QUrlQuery query(QUrl(QString::fromUtf8(h.server.requests().first())).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("São Paulo & Co"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("count")), QStringLiteral("1"));
}

TEST(HttpClient, failuresAreReportedAsSuch)
{
    Harness h;
    h.server.route(QStringLiteral("/big"), {200, QByteArray(5000, 'x')});
    h.server.route(QStringLiteral("/missing"), {404, "no"});
    struct Row { const char *tag; QUrl url; qint64 cap; HttpResponse::Error error; };
    const Row rows[] = {
        {"oversized reply", h.server.url(QStringLiteral("/big")), 4096, HttpResponse::Error::tooLarge},
        {"http status", h.server.url(QStringLiteral("/missing")), 4096, HttpResponse::Error::httpStatus},
        {"plain http off loopback", QUrl(QStringLiteral("http://example.com/v1/forecast")), 4096, HttpResponse::Error::insecureScheme},
        {"no host", QUrl(QStringLiteral("https:///path")), 4096, HttpResponse::Error::invalidRequest},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        HttpRequest request;
        request.url = row.url;
        request.maximumBytes = row.cap;
        const auto response = h.get(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, row.error);
        EXPECT_TRUE(response->body.isEmpty() || row.error == HttpResponse::Error::httpStatus);
    }
}

TEST(HttpClient, silentServerTimesOutOnTheSchedulerClock)
{
    Harness h;
    h.server.route(QStringLiteral("/slow"), {200, "", "text/plain", true});
    HttpRequest request;
    request.url = h.server.url(QStringLiteral("/slow"));
    request.timeLimit = 15s;
    std::optional<HttpResponse> response;
    h.start(request, response);
    ASSERT_TRUE(waitUntil([&] { return h.server.requests().size() == 1; }));
    h.clock.advance(14s);
    EXPECT_FALSE(response);
    h.clock.advance(1s);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error, HttpResponse::Error::timedOut);
}

TEST(HttpClient, everyRedirectTargetPassesTheSchemeRule)
{
    Harness h;
    h.server.route(QStringLiteral("/final"), {200, "done"});
    h.server.route(QStringLiteral("/to-plain-elsewhere"), {302, "", "text/plain", false, "http://example.invalid/leak"});
    h.server.route(QStringLiteral("/to-loopback"), {302, "", "text/plain", false, "/final"});
    struct Row { const char *tag; const char *path; HttpResponse::Error error; QByteArray body; };
    const Row rows[] = {
        {"plain http to another host", "/to-plain-elsewhere", HttpResponse::Error::insecureScheme, ""},
        {"back to loopback", "/to-loopback", HttpResponse::Error::none, "done"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        HttpRequest request;
        request.url = h.server.url(QString::fromLatin1(row.path));
        const auto response = h.get(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, row.error) << response->errorText.toStdString();
        EXPECT_EQ(response->body, row.body);
    }
}

TEST(HttpClient, callersAddressRuleHoldsForRequestAndRedirects)
{
    Harness h;
    h.server.route(QStringLiteral("/open/final"), {200, "done"});
    h.server.route(QStringLiteral("/open/to-closed"), {302, "", "text/plain", false, "/closed/secret"});
    h.server.route(QStringLiteral("/closed/secret"), {200, "secret"});
    h.server.route(QStringLiteral("/open/to-open"), {302, "", "text/plain", false, "/open/final"});
    struct Row { const char *tag; const char *path; HttpResponse::Error error; QByteArray body; };
    const Row rows[] = {
        {"refused address", "/closed/secret", HttpResponse::Error::insecureScheme, ""},
        {"redirect to a refused address", "/open/to-closed", HttpResponse::Error::insecureScheme, ""},
        {"redirect to an allowed address", "/open/to-open", HttpResponse::Error::none, "done"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        HttpRequest request;
        request.url = h.server.url(QString::fromLatin1(row.path));
        request.allowUrl = [](const QUrl &url) { return url.path().startsWith(QStringLiteral("/open/")); };
        const auto response = h.get(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, row.error) << response->errorText.toStdString();
        EXPECT_EQ(response->body, row.body);
    }
}

TEST(HttpClient, declaredLengthOverTheCapEndsBeforeTheBody)
{
    // A server that promises more than the cap, sends a few bytes and then stalls.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4097\r\nContent-Type: image/png\r\n\r\nabc");
        });
    });
    Harness h;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(server.serverPort()));
    request.maximumBytes = 4096;
    const auto response = h.get(request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->error, HttpResponse::Error::tooLarge);
}

TEST(HttpClient, oversizedStreamedBodyIsTooLargeWhateverItsStatus)
{
    // No declared length: the cap is only met while the body streams in, and the server stays open.
    struct Row { const char *tag; QByteArray statusLine; };
    const Row rows[] = {
        {"success status", "HTTP/1.1 200 OK"},
        {"error status", "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        const QByteArray head = row.statusLine + "\r\nContent-Type: text/plain\r\n\r\n";
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, head] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head] {
                socket->readAll();
                socket->write(head + QByteArray(5000, 'x'));
            });
        });
        Harness h;
        HttpRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/stream").arg(server.serverPort()));
        request.maximumBytes = 4096;
        const auto response = h.get(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, HttpResponse::Error::tooLarge) << response->errorText.toStdString();
        EXPECT_TRUE(response->body.isEmpty());
    }
}
