#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <zlib.h>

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

TEST(HttpClient, publicAddressesAreTheInternetsOnly)
{
    struct Row { const char *address; bool isPublic; };
    const Row rows[] = {
        {"93.184.216.34", true},
        {"8.8.8.8", true},
        {"2606:2800:220:1:248:1893:25c8:1946", true},
        {"0.0.0.0", false},
        {"127.0.0.1", false},
        {"127.255.0.9", false},
        {"10.1.2.3", false},
        {"172.16.0.9", false},
        {"172.31.255.255", false},
        {"172.32.0.1", true},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"100.127.255.254", false},
        {"100.128.0.1", true},
        {"192.0.0.8", false},
        {"192.0.2.1", false},
        {"198.18.0.1", false},
        {"198.51.100.7", false},
        {"203.0.113.7", false},
        {"224.0.0.251", false},
        {"239.255.255.250", false},
        {"240.0.0.1", false},
        {"255.255.255.255", false},
        {"::", false},
        {"::1", false},
        {"::127.0.0.1", false},
        {"::8.8.8.8", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:10.0.0.1", false},
        {"::ffff:93.184.216.34", true},
        {"64:ff9b::7f00:1", false},
        {"64:ff9b::a9fe:a9fe", false},
        {"64:ff9b::5db8:d822", true},
        {"64:ff9b:1::5db8:d822", false},
        {"2002:7f00:1::", false},
        {"2002:c0a8:101::1", false},
        {"2002:5db8:d822::1", true},
        {"2001:0:4136:e378:8000:63bf:3fff:fdd2", false},
        {"2001:db8::1", false},
        {"3fff::1", false},
        {"fc00::1", false},
        {"fd12:3456::1", false},
        {"fe80::1", false},
        {"fec0::1", false},
        {"ff02::1", false},
        {"100::1", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address);
        const QHostAddress address(QString::fromLatin1(row.address));
        ASSERT_FALSE(address.isNull());
        EXPECT_EQ(HttpClient::isPublicAddress(address), row.isPublic);
    }
    EXPECT_FALSE(HttpClient::isPublicAddress(QHostAddress()));
}

namespace {

// A client whose host names resolve from a table; the real resolver is never asked.
struct CheckedHarness {
    ManualClock clock;
    Scheduler scheduler{clock};
    QHash<QString, QList<QHostAddress>> names;
    QStringList lookups;
    NetworkHttpClient client{scheduler, [this](const QString &host, QObject *context, NetworkHttpClient::LookupAnswer answer) {
        lookups.append(host);
        const QList<QHostAddress> addresses = names.value(host);
        QMetaObject::invokeMethod(context, [answer, addresses] { answer(addresses, addresses.isEmpty() ? QStringLiteral("Host not found") : QString()); },
                                  Qt::QueuedConnection);
    }};
    LoopbackHttpServer server;
    QObject context;

    // On 127.0.0.2: a connection that looked "localhost" up again would land on 127.0.0.1 and fail.
    CheckedHarness() { EXPECT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.2")))); }

    std::optional<HttpResponse> get(const QUrl &url, std::function<bool(const QHostAddress &)> allowAddress)
    {
        HttpRequest request;
        request.url = url;
        request.allowAddress = std::move(allowAddress);
        std::optional<HttpResponse> response;
        client.get(request, &context, [&response](const HttpResponse &r) { response = r; });
        waitUntil([&] { return response.has_value(); });
        return response;
    }
    QUrl url(const QString &host, const QString &path) const
    {
        return QUrl(QStringLiteral("%1://%2:%3%4")
                        .arg(host == QStringLiteral("localhost") ? QStringLiteral("http") : QStringLiteral("https"), host)
                        .arg(server.port())
                        .arg(path));
    }
};

} // namespace

TEST(HttpClient, everyResolvedAddressIsCheckedAndTheCheckedOneIsUsed)
{
    const QHostAddress loopback(QStringLiteral("127.0.0.2"));
    const QHostAddress publicOne(QStringLiteral("93.184.216.34"));
    struct Row {
        const char *tag;
        QString host;
        QList<QHostAddress> addresses;
        HttpResponse::Error error;
    };
    const Row rows[] = {
        {"a public name that resolves to 127.0.0.1", QStringLiteral("cover.example"), {QHostAddress(QStringLiteral("127.0.0.1"))},
         HttpResponse::Error::insecureScheme},
        {"one private address among public ones", QStringLiteral("mixed.example"),
         {publicOne, QHostAddress(QStringLiteral("10.0.0.7"))}, HttpResponse::Error::insecureScheme},
        {"an IPv6 form of loopback", QStringLiteral("six.example"), {QHostAddress(QStringLiteral("::ffff:127.0.0.1"))},
         HttpResponse::Error::insecureScheme},
        {"a literal address in another spelling", QStringLiteral("[64:ff9b::7f00:1]"), {}, HttpResponse::Error::insecureScheme},
        {"a name without addresses", QStringLiteral("nowhere.example"), {}, HttpResponse::Error::network},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CheckedHarness h;
        h.names.insert(row.host, row.addresses);
        const auto response = h.get(h.url(row.host, QStringLiteral("/art.png")), &HttpClient::isPublicAddress);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, row.error) << response->errorText.toStdString();
        EXPECT_TRUE(h.server.requests().isEmpty());
    }

    // An allowed answer is connected to as it was checked, with the name kept for the server.
    CheckedHarness h;
    h.server.route(QStringLiteral("/art.png"), {200, "png", "image/png"});
    h.names.insert(QStringLiteral("localhost"), {loopback});
    QList<QHostAddress> checked;
    const auto response = h.get(h.url(QStringLiteral("localhost"), QStringLiteral("/art.png")),
                                [&checked](const QHostAddress &address) {
                                    checked.append(address);
                                    return true;
                                });
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ok()) << response->errorText.toStdString();
    EXPECT_EQ(response->body, QByteArray("png"));
    EXPECT_EQ(h.lookups, QStringList{QStringLiteral("localhost")});
    EXPECT_EQ(checked, QList<QHostAddress>{loopback});
    EXPECT_EQ(h.server.hosts(), QList<QByteArray>{"localhost:" + QByteArray::number(h.server.port())});
}

TEST(HttpClient, aCheckedAddressThatCannotBeReachedGivesWayToTheNextCheckedOne)
{
    // Nothing listens on 127.0.0.3: the connection is refused, and the next address is tried.
    CheckedHarness h;
    h.server.route(QStringLiteral("/art.png"), {200, "png", "image/png"});
    h.names.insert(QStringLiteral("localhost"),
                   {QHostAddress(QStringLiteral("127.0.0.3")), QHostAddress(QStringLiteral("127.0.0.2"))});
    const auto response = h.get(h.url(QStringLiteral("localhost"), QStringLiteral("/art.png")),
                                [](const QHostAddress &address) { return address.isLoopback(); });
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ok()) << response->errorText.toStdString();
    EXPECT_EQ(response->body, QByteArray("png"));
    EXPECT_EQ(h.lookups.size(), 1);

    // When none can be reached, the failure is the network's.
    CheckedHarness unreachable;
    unreachable.names.insert(QStringLiteral("localhost"), {QHostAddress(QStringLiteral("127.0.0.3"))});
    const auto refused = unreachable.get(unreachable.url(QStringLiteral("localhost"), QStringLiteral("/art.png")),
                                         [](const QHostAddress &address) { return address.isLoopback(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, HttpResponse::Error::network);
}

TEST(HttpClient, eachRedirectOfACheckedRequestIsLookedUpAndChecked)
{
    const QHostAddress loopback(QStringLiteral("127.0.0.2"));
    struct Row {
        const char *tag;
        QByteArray location;
        HttpResponse::Error error;
        QByteArray body;
        int requests;
    };
    const Row rows[] = {
        {"to a path on the same host", "/final", HttpResponse::Error::none, "done", 2},
        {"to a name on the local network", "https://printer.example/x", HttpResponse::Error::insecureScheme, "", 1},
        {"to plain http elsewhere", "http://example.invalid/x", HttpResponse::Error::insecureScheme, "", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        CheckedHarness h;
        h.names.insert(QStringLiteral("localhost"), {loopback});
        h.names.insert(QStringLiteral("printer.example"), {QHostAddress(QStringLiteral("192.168.1.5"))});
        h.server.route(QStringLiteral("/start"), {302, "", "text/plain", false, row.location});
        h.server.route(QStringLiteral("/final"), {200, "done"});
        // Loopback stands in for the public server here; the local network does not.
        const auto response = h.get(h.url(QStringLiteral("localhost"), QStringLiteral("/start")),
                                    [](const QHostAddress &address) { return address.isLoopback(); });
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, row.error) << response->errorText.toStdString();
        EXPECT_EQ(response->body, row.body);
        EXPECT_EQ(h.server.requests().size(), row.requests);
        for (const QByteArray &host : h.server.hosts())
            EXPECT_EQ(host, "localhost:" + QByteArray::number(h.server.port()));
    }
}

namespace {

QByteArray gzipped(const QByteArray &bytes)
{
    // A gzip member: header, raw deflate stream, CRC-32 and size.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

// A success status is no promise of the body: every reply that breaks off is a network error.
TEST(HttpClient, aReplyCutOffAfterItsStatusLineIsANetworkError)
{
    const QByteArray text = QByteArray(1000, 'a');
    const QByteArray packed = gzipped(QByteArray(200000, 'z') + QByteArray::number(12345));
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    // Qt 6.4 can end a chunked body at the connection's end without an error, when it notices
    // the close before its error path runs (about one time in a hundred here, with what arrived of
    // the cut chunk kept); the client cannot see that case, so a chunked row may also pass with
    // its whole chunks and a start of the one cut off, never with anything that was not sent.
    struct Row { const char *tag; QByteArray raw; HttpResponse::Error error; QByteArray body; QByteArray raceBody = {}; };
    const Row rows[] = {
        {"whole reply", head + "Content-Length: 1000\r\n\r\n" + text, HttpResponse::Error::none, text},
        {"60 of 1000 declared bytes", head + "Content-Length: 1000\r\n\r\n" + text.left(60), HttpResponse::Error::network, ""},
        {"chunked body without its last chunk",
         head + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n10\r\n01234567", HttpResponse::Error::network, "",
         "0123456789abcdef01234567"},
        {"chunked body that stops between chunks",
         head + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n", HttpResponse::Error::network, "",
         "0123456789abcdef"},
        {"compressed body cut off",
         head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size()) + "\r\n\r\n"
             + packed.left(packed.size() / 2),
         HttpResponse::Error::network, ""},
        // Bodies are asked for as they are: one compressed anyway is refused, not passed on packed.
        {"compressed body though none was asked for",
         head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size()) + "\r\n\r\n" + packed,
         HttpResponse::Error::network, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Harness h;
        h.server.route(QStringLiteral("/reply"), {200, "", "", false, "", row.raw});
        HttpRequest request;
        request.url = h.server.url(QStringLiteral("/reply"));
        const auto response = h.get(request);
        ASSERT_TRUE(response);
        if (!row.raceBody.isEmpty() && response->error == HttpResponse::Error::none) {
            EXPECT_TRUE(row.raceBody.startsWith(response->body) && response->body.size() >= 16)
                << response->body.toStdString();
            continue;
        }
        EXPECT_EQ(response->error, row.error) << response->errorText.toStdString();
        EXPECT_EQ(response->body.size(), row.body.size());
        EXPECT_TRUE(response->body == row.body);
    }
}

TEST(HttpClient, onlyARequestToLoopbackMayBeRedirectedToPlainHttp)
{
    struct Row { const char *tag; const char *from; const char *to; bool allowed; };
    const Row rows[] = {
        {"https to plain http on loopback", "https://api.example.com/v1", "http://127.0.0.1:8080/admin", false},
        {"https to plain http elsewhere", "https://api.example.com/v1", "http://example.com/v1", false},
        {"https to https", "https://api.example.com/v1", "https://cdn.example.com/v1", true},
        {"loopback https to loopback http", "https://localhost:8443/a", "http://127.0.0.1:8080/b", true},
        {"loopback http to loopback http", "http://127.0.0.1:8080/a", "http://[::1]:8080/b", true},
        {"loopback http to plain http elsewhere", "http://127.0.0.1:8080/a", "http://example.com/b", false},
        {"loopback to https elsewhere", "http://127.0.0.1:8080/a", "https://example.com/b", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(HttpClient::isAllowedRedirect(QUrl(QString::fromLatin1(row.from)), QUrl(QString::fromLatin1(row.to))), row.allowed);
    }
}
