#include "DefaultsStore.h"
#include "FakeMediaPlaybackQueue.h"
#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A PNG padded after its end to exactly size bytes; decoders stop at the image's end.
QByteArray paddedPng(qsizetype size)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

} // namespace

TEST(MediaArtworkDownload, bodyLimitIsTwoMebibytesExactly)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route(u"/exact.png"_s, {200, paddedPng(2097152), "image/png"});
    server.route(u"/over.png"_s, {200, paddedPng(2097153), "image/png"});
    server.route(u"/created.png"_s, {201, paddedPng(1000), "image/png"});

    struct Row {
        const char *tag;
        QString path;
        bool expectArtwork;
    };
    const Row rows[] = {{"exactly the limit", u"/exact.png"_s, true},
                        {"one byte more", u"/over.png"_s, false},
                        {"a status other than 200", u"/created.png"_s, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        Scheduler scheduler(clock);
        NetworkHttpClient http(scheduler);
        DefaultsStore defaults;
        FakeMediaPlaybackQueue backend;
        MediaControlsStore store({scheduler, defaults, backend, http, [] { return true; }, nullptr, true});
        store.startMonitoring();
        MediaSnapshot snapshot;
        snapshot.available = true;
        snapshot.title = u"Song"_s;
        snapshot.artworkURL = server.url(row.path);
        backend.answerLastDiscovery({snapshot});
        ASSERT_TRUE(store.isDownloadingArtwork());
        const auto requests = server.requests().size();
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() > requests - 1 && server.requests().size() >= 1; }));
        // Let the reply finish either way.
        waitUntil([&] { return store.hasArtwork(); }, row.expectArtwork ? 10000 : 1500);
        EXPECT_EQ(store.hasArtwork(), row.expectArtwork);
    }
}

TEST(MediaArtworkDownload, outsideTestsLoopbackIsRefusedEvenOverHttps)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    NetworkHttpClient http(scheduler);
    DefaultsStore defaults;
    FakeMediaPlaybackQueue backend;
    MediaControlsStore store({scheduler, defaults, backend, http, [] { return true; }});
    store.startMonitoring();
    MediaSnapshot snapshot;
    snapshot.available = true;
    snapshot.title = u"Song"_s;
    snapshot.artworkURL = QUrl(u"https://localhost:1/a.png"_s);
    backend.answerLastDiscovery({snapshot});
    EXPECT_FALSE(store.isDownloadingArtwork());
}
