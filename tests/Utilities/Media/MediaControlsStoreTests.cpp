#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "FakeMediaPlaybackQueue.h"
#include "FakeNowPlayingSource.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "Scheduler.h"
#include "TestWait.h"
#include "ArtworkImage.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

MediaSnapshot reading(const QString &title, bool playing = false, MediaPlayerTarget player = MediaPlayerTarget::automatic)
{
    MediaSnapshot snapshot;
    snapshot.player = player;
    snapshot.available = true;
    snapshot.playing = playing;
    snapshot.title = title;
    return snapshot;
}

QByteArray pngBytes(QColor color = Qt::red, QSize size = QSize(4, 4))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG of one colour at any size, small on disk: a palette picture of a single colour.
QByteArray paletteCover(QColor color, QSize size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({color.rgb()});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 4 x 4 PNG whose header declares another size: what a hostile cover of a few bytes says.
QByteArray pngDeclaring(QSize size)
{
    QByteArray bytes = pngBytes();
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    put(16, quint32(size.width()));
    put(20, quint32(size.height()));
    // The header chunk's CRC-32 over its type and data.
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return bytes;
}

const QString failureText = u"This player could not perform that action. Wait a moment and try again."_s;
const QString waitingText = u"Waiting for a media player. Start playback in an app or browser."_s;

struct MediaStore : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeMediaPlaybackQueue backend;
    FakeHttpClient http;
    FakeNowPlayingSource activity;
    bool sectionOn = true;
    std::unique_ptr<MediaControlsStore> store;

    void make()
    {
        store = std::make_unique<MediaControlsStore>(MediaControlsStore::Services{
            scheduler, defaults, backend, http, [this] { return sectionOn; }, &activity});
    }
    // A store that monitors and shows the given reading.
    void showing(const MediaSnapshot &snapshot)
    {
        make();
        store->startMonitoring();
        backend.answerLastDiscovery({snapshot});
    }
};

} // namespace

TEST_F(MediaStore, firstStartSwitchesDetectionOnOnce)
{
    struct Row {
        const char *tag;
        std::optional<bool> introduced, legacy, enabled;
        bool expectEnabled;
        std::optional<bool> expectEnabledKey, expectIntroducedKey;
    };
    const Row rows[] = {
        {"empty defaults", {}, {}, {}, true, true, true},
        {"only the legacy flag", {}, true, {}, false, std::nullopt, std::nullopt},
        {"switched off by the user", true, {}, false, false, false, true},
        {"flag false, enabled absent", false, false, {}, true, true, true},
        {"already on", true, {}, true, true, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        defaults.remove(u"brimlet.systemMediaDetectionIntroduced"_s);
        defaults.remove(u"wickmere.systemMediaDetectionIntroduced"_s);
        defaults.remove(u"utilities.mediaControlsEnabled"_s);
        defaults.remove(u"utilities.mediaControlsPlayer"_s);
        if (row.introduced) defaults.setBool(u"brimlet.systemMediaDetectionIntroduced"_s, *row.introduced);
        if (row.legacy) defaults.setBool(u"wickmere.systemMediaDetectionIntroduced"_s, *row.legacy);
        if (row.enabled) defaults.setBool(u"utilities.mediaControlsEnabled"_s, *row.enabled);
        make();
        EXPECT_EQ(store->isEnabled(), row.expectEnabled);
        EXPECT_EQ(defaults.boolean(u"utilities.mediaControlsEnabled"_s), row.expectEnabledKey);
        EXPECT_EQ(defaults.boolean(u"brimlet.systemMediaDetectionIntroduced"_s), row.expectIntroducedKey);
        EXPECT_EQ(defaults.string(u"utilities.mediaControlsPlayer"_s), u"automatic"_s);
        EXPECT_EQ(store->statusMessage(), u"Media controls are off"_s);
        EXPECT_TRUE(backend.discoveries.isEmpty()) << "monitoring is not started by the store itself";
    }
}

TEST_F(MediaStore, setEnabledWritesStartsAndStops)
{
    make();
    store->setEnabled(true);  // already on
    EXPECT_TRUE(backend.discoveries.isEmpty());
    store->setEnabled(false);
    EXPECT_EQ(defaults.boolean(u"utilities.mediaControlsEnabled"_s), false);
    EXPECT_EQ(store->statusMessage(), u"Media controls are off"_s);
    store->setEnabled(true);
    EXPECT_EQ(defaults.boolean(u"utilities.mediaControlsEnabled"_s), true);
    EXPECT_EQ(backend.discoveries.size(), 1) << "switching on starts monitoring with a scan";
}

TEST_F(MediaStore, startMonitoringNeedsSectionAndSwitchAndHappensOnce)
{
    struct Row {
        const char *tag;
        bool section, enabled;
        int expectDiscoveries, expectWatching;
    };
    const Row rows[] = {{"section off", false, true, 0, 0}, {"detection off", true, false, 0, 0}, {"both on", true, true, 1, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.discoveries.clear();
        activity.starts = 0;
        sectionOn = row.section;
        defaults.setBool(u"utilities.mediaControlsEnabled"_s, row.enabled);
        defaults.setBool(u"brimlet.systemMediaDetectionIntroduced"_s, true);
        make();
        store->startMonitoring();
        store->startMonitoring();
        EXPECT_EQ(backend.discoveries.size(), row.expectDiscoveries);
        EXPECT_EQ(activity.starts, row.expectWatching);
        EXPECT_EQ(scheduler.pendingCount(), row.expectWatching) << "one refresh loop at most";
        store.reset();
    }
}

TEST_F(MediaStore, refreshLoopWaitsTwoSecondsWhilePlayingAndThreeOtherwise)
{
    make();
    store->startMonitoring();
    ASSERT_EQ(backend.discoveries.size(), 1);
    backend.answerLastDiscovery({reading(u"Song"_s, true)});
    // The first wait was chosen before anything played.
    clock.advance(2999ms);
    EXPECT_EQ(backend.discoveries.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(backend.discoveries.size(), 2);
    backend.answerLastDiscovery({reading(u"Song"_s, true)});
    clock.advance(2s);
    EXPECT_EQ(backend.discoveries.size(), 3);
    backend.answerLastDiscovery({reading(u"Song"_s, false)});
    clock.advance(2s);  // this wait was chosen while playing
    EXPECT_EQ(backend.discoveries.size(), 4);
    backend.answerLastDiscovery({reading(u"Song"_s, false)});
    clock.advance(2s);
    EXPECT_EQ(backend.discoveries.size(), 4);
    clock.advance(1s);
    EXPECT_EQ(backend.discoveries.size(), 5);
}

TEST_F(MediaStore, scansAreDroppedNotQueuedAndActivityRefreshes)
{
    make();
    store->startMonitoring();
    store->refresh();
    activity.announce();
    EXPECT_EQ(backend.discoveries.size(), 1) << "requests during a scan are dropped";
    backend.answerLastDiscovery({});
    EXPECT_EQ(backend.discoveries.size(), 1) << "and not run afterwards";
    activity.announce();
    EXPECT_EQ(backend.discoveries.size(), 2);
    backend.answerLastDiscovery({reading(u"A"_s)});
    store->stopMonitoring();
    activity.announce();
    EXPECT_EQ(backend.discoveries.size(), 2) << "no observer after the stop";
    EXPECT_EQ(activity.stops, 1);
    store->refresh();
    EXPECT_EQ(backend.discoveries.size(), 3) << "a single scan still runs while monitoring is off";
}

TEST_F(MediaStore, choosesPlayingElseTitledElseAvailable)
{
    MediaSnapshot untitled = reading(QString());
    untitled.artist = u"untitled"_s;
    MediaSnapshot messageOnly;
    messageOnly.message = u"Music did not return playback information."_s;
    struct Row {
        const char *tag;
        QList<MediaSnapshot> snapshots;
        QString expectTitle;
        QString expectStatus;
    };
    const Row rows[] = {
        {"empty list", {}, QString(), waitingText},
        {"titled then playing", {reading(u"Titled"_s), reading(u"Playing"_s, true)}, u"Playing"_s, QString()},
        {"untitled then titled", {untitled, reading(u"Titled"_s)}, u"Titled"_s, QString()},
        {"only untitled", {untitled}, QString(), QString()},
        {"a message wins over the waiting text", {messageOnly}, QString(), u"Music did not return playback information."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        make();
        store->startMonitoring();
        backend.answerLastDiscovery(row.snapshots);
        EXPECT_EQ(store->trackTitle(), row.expectTitle);
        EXPECT_EQ(store->statusMessage(), row.expectStatus);
        if (row.tag == std::string("only untitled")) {
            EXPECT_EQ(store->artist(), u"untitled"_s);
        }
        store.reset();
    }
}

TEST_F(MediaStore, durationAndElapsedAreClampedEachOnItsOwn)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *tag;
        double duration, elapsed, expectDuration, expectElapsed;
    };
    const Row rows[] = {
        {"negative", -5, -1, 0, 0},
        {"not finite", std::nan(""), inf, 0, 0},
        {"above seven days", 10000000, 10000000, 604800, 604800},
        {"elapsed past duration stays", 100, 150, 100, 150},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        MediaSnapshot snapshot = reading(u"T"_s);
        snapshot.duration = row.duration;
        snapshot.elapsed = row.elapsed;
        showing(snapshot);
        EXPECT_EQ(store->duration(), row.expectDuration);
        EXPECT_EQ(store->elapsed(), row.expectElapsed);
        store.reset();
    }
}

TEST_F(MediaStore, lateScanResultsAreDropped)
{
    struct Row {
        const char *tag;
        std::function<void(MediaControlsStore &)> meanwhile;
    };
    const Row rows[] = {
        {"after stopMonitoring", [](MediaControlsStore &s) { s.stopMonitoring(); }},
        {"after a command started", [](MediaControlsStore &s) { s.send(u"playpause"_s); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.discoveries.clear();
        showing(reading(u"Shown"_s, true));
        clock.advance(3s);
        ASSERT_EQ(backend.discoveries.size(), 2);
        row.meanwhile(*store);
        backend.answerDiscovery(1, {reading(u"Late"_s, true)});
        EXPECT_NE(store->trackTitle(), u"Late"_s);
        store.reset();
    }
}

TEST_F(MediaStore, commandsRefreshAfterSettlingAndReportFailures)
{
    struct Row {
        const char *tag;
        QString command;
        bool succeeds;
        Duration expectRefreshAfter;
        QString expectMessage;
    };
    const Row rows[] = {
        {"next succeeds", u"next track"_s, true, 450ms, QString()},
        {"previous succeeds", u"previous track"_s, true, 450ms, QString()},
        {"playpause succeeds", u"playpause"_s, true, 0ms, QString()},
        {"next fails", u"next track"_s, false, 0ms, failureText},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.discoveries.clear();
        backend.sends.clear();
        showing(reading(u"Shown"_s, true));
        store->setCommandMessage(u"an older hint"_s);
        store->send(row.command);
        ASSERT_EQ(backend.sends.size(), 1);
        EXPECT_EQ(backend.sends[0].command.command, row.command);
        EXPECT_EQ(backend.sends[0].command.expectedTitle, u"Shown"_s);
        EXPECT_TRUE(store->commandInFlight());
        EXPECT_TRUE(store->commandMessage().isEmpty());
        store->refresh();
        EXPECT_EQ(backend.discoveries.size(), 1) << "no scan while a command runs";
        backend.answerSend(0, row.succeeds);
        if (row.expectRefreshAfter > 0ms) {
            EXPECT_TRUE(store->commandInFlight());
            clock.advance(row.expectRefreshAfter - 1ms);
            EXPECT_EQ(backend.discoveries.size(), 1);
            clock.advance(1ms);
        }
        EXPECT_FALSE(store->commandInFlight());
        EXPECT_EQ(backend.discoveries.size(), 2);
        EXPECT_EQ(store->commandMessage(), row.expectMessage);
        store.reset();
    }
}

// A busy browser page can answer "done" for a Next press it dropped: the track shown is read back,
// and a player still on the same track three seconds on is said to have missed the press. A track
// that changes late takes the words back. A player that repeats (mpv looping one file) may have
// had nowhere else to go: it is not told to press again.
TEST_F(MediaStore, aNextThePlayerTookButDidNotShowIsSaidSo)
{
    constexpr Duration never = Duration::max();
    struct Row {
        const char *tag;
        Duration changesAfter;  // after the player's answer
        QString messageAt4s;
        QString messageAt9s;
        bool repeats = false;
    };
    const Row rows[] = {
        {"the next track shows at once", 0ms, QString(), QString()},
        {"a busy page shows it after 2.5 s", 2500ms, QString(), QString()},
        {"the press was lost", never, MediaControlsStore::skipNotTakenText(), MediaControlsStore::skipNotTakenText()},
        {"it shows after the words", 6s, MediaControlsStore::skipNotTakenText(), QString()},
        {"a player looping its one track stays on it", never, QString(), QString(), true},
        {"a repeating player still moves on", 0ms, QString(), QString(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.discoveries.clear();
        backend.sends.clear();
        MediaSnapshot first = reading(u"First"_s, true);
        first.repeats = row.repeats;
        MediaSnapshot second = reading(u"Second"_s, true);
        second.repeats = row.repeats;
        showing(first);
        qsizetype answered = backend.discoveries.size();
        store->send(u"next track"_s);
        backend.answerSend(0, true);
        const Instant taken = clock.now();
        for (Duration passed = 0ms; passed <= 9s; passed += 100ms) {
            clock.advance(100ms);
            const bool changed = row.changesAfter != never && clock.now() - taken >= row.changesAfter;
            for (; answered < backend.discoveries.size(); ++answered)
                backend.answerDiscovery(answered, {changed ? second : first});
            if (passed == 4s)
                EXPECT_EQ(store->commandMessage(), row.messageAt4s);
        }
        EXPECT_EQ(store->commandMessage(), row.messageAt9s);
        EXPECT_EQ(backend.sends.size(), 1) << "pressed once";
        store.reset();
    }
}

TEST_F(MediaStore, refusedCommandsDoNothing)
{
    struct Row {
        const char *tag;
        QString command;
        std::function<void(MediaStore &)> arrange;
    };
    const Row rows[] = {
        {"not one of the three", u"stop"_s, [](MediaStore &) {}},
        {"script text as a command", u"playpause\" & do shell script \"id"_s, [](MediaStore &) {}},
        {"a command in flight", u"playpause"_s, [](MediaStore &t) { t.store->send(u"next track"_s); }},
        {"nothing available", u"playpause"_s, [](MediaStore &t) {
             t.clock.advance(3s);
             t.backend.answerLastDiscovery({});
         }},
        {"section off", u"playpause"_s, [](MediaStore &t) { t.sectionOn = false; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.sends.clear();
        sectionOn = true;
        showing(reading(u"Shown"_s));
        row.arrange(*this);
        const auto sendsBefore = backend.sends.size();
        store->setCommandMessage(u"kept"_s);
        store->send(row.command);
        EXPECT_EQ(backend.sends.size(), sendsBefore);
        EXPECT_EQ(store->commandMessage(), u"kept"_s);
        store.reset();
    }
}

TEST_F(MediaStore, failureAfterStopSetsNoText)
{
    showing(reading(u"Shown"_s));
    store->send(u"next track"_s);
    store->stopMonitoring();
    backend.answerSend(0, false);
    EXPECT_FALSE(store->commandInFlight());
    EXPECT_TRUE(store->commandMessage().isEmpty());
}

TEST_F(MediaStore, stopMonitoringClearsEverythingShown)
{
    MediaSnapshot snapshot = reading(u"Shown"_s, true);
    snapshot.artworkData = pngBytes();
    snapshot.systemIdentity = u"vlc"_s;
    snapshot.systemSource = u"VLC"_s;
    showing(snapshot);
    store->setCommandMessage(u"hint"_s);
    EXPECT_TRUE(waitUntil([&] { return store->hasArtwork(); }));
    QSignalSpy readings(store.get(), &IslandMediaSource::readingsChanged);
    store->stopMonitoring();
    EXPECT_FALSE(store->isPlaying());
    EXPECT_TRUE(store->trackTitle().isEmpty());
    EXPECT_FALSE(store->hasArtwork());
    EXPECT_FALSE(store->activePlayer());
    EXPECT_EQ(store->sourceTitle(), u"Automatic"_s);
    EXPECT_TRUE(store->commandMessage().isEmpty());
    EXPECT_EQ(store->statusMessage(), u"Media controls are off"_s);
    EXPECT_GT(readings.count(), 0) << "the island hears that nothing plays any more";
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(MediaStore, sourceTitleNamesTheSessionElseThePlayer)
{
    struct Row {
        const char *tag;
        MediaPlayerTarget player;
        QString systemSource, systemIdentity;
        QString expectSource;
    };
    const Row rows[] = {
        {"system source", MediaPlayerTarget::automatic, u"Firefox"_s, u"com.google.Chrome"_s, u"Firefox"_s},
        {"automatic without a system source", MediaPlayerTarget::automatic, QString(), u"com.apple.Music"_s, u"Auto"_s},
        {"player name without a system source", MediaPlayerTarget::spotify, QString(), QString(), u"Spotify"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        MediaSnapshot snapshot = reading(u"T"_s, true, row.player);
        snapshot.systemSource = row.systemSource;
        snapshot.systemIdentity = row.systemIdentity;
        make();
        store->startMonitoring();
        backend.answerLastDiscovery({snapshot});
        EXPECT_EQ(store->sourceTitle(), row.expectSource);
        store.reset();
    }
}

TEST_F(MediaStore, artworkIsKeyedAndRetriedAfterThirtySeconds)
{
    MediaSnapshot snapshot = reading(u"Song"_s, true);
    snapshot.artist = u"Band"_s;
    snapshot.systemIdentity = u"vlc"_s;
    snapshot.artworkURL = QUrl(u"https://art.example.com/a.png"_s);
    showing(snapshot);
    EXPECT_EQ(store->artworkKey(), u"Song|Band|vlc|automatic|https://art.example.com/a.png|0"_s);
    ASSERT_EQ(http.count(), 1);
    EXPECT_EQ(http.request(0).timeLimit, 8s);
    EXPECT_EQ(http.request(0).maximumBytes, 2097152);
    http.reply(0, 404, {});
    EXPECT_FALSE(store->hasArtwork());

    clock.advance(20s);  // several readings of the same item
    backend.answerLastDiscovery({snapshot});
    EXPECT_EQ(http.count(), 1) << "no new attempt within 30 s";
    clock.advance(12s);
    backend.answerLastDiscovery({snapshot});
    ASSERT_EQ(http.count(), 2) << "an attempt 31 s after the last";
    http.reply(1, 200, pngBytes());
    EXPECT_TRUE(waitUntil([&] { return store->hasArtwork(); }));

    clock.advance(60s);
    backend.answerLastDiscovery({snapshot});
    EXPECT_EQ(http.count(), 2) << "an item with artwork is not fetched again";

    MediaSnapshot other = snapshot;
    other.title = u"Other"_s;
    clock.advance(2s);
    backend.answerLastDiscovery({other});
    ASSERT_EQ(http.count(), 3);
    EXPECT_FALSE(store->hasArtwork());
    clock.advance(2s);
    backend.answerLastDiscovery({snapshot});  // the item changes back before the download ends
    http.reply(2, 200, pngBytes(Qt::blue));
    EXPECT_EQ(store->artworkKey(), u"Song|Band|vlc|automatic|https://art.example.com/a.png|0"_s);
    EXPECT_FALSE(store->hasArtwork()) << "a download for an item no longer shown is dropped";
}

TEST_F(MediaStore, artworkBytesDecodeWithoutDownload)
{
    MediaSnapshot snapshot = reading(u"Song"_s);
    snapshot.artworkData = pngBytes();
    snapshot.artworkURL = QUrl(u"https://art.example.com/a.png"_s);
    showing(snapshot);
    EXPECT_TRUE(waitUntil([&] { return store->hasArtwork(); }));
    EXPECT_EQ(http.count(), 0);
    EXPECT_TRUE(store->artworkKey().endsWith(u"|"_s + QString::number(pngBytes().size())));
}

// A cover of a few kilobytes may declare 5600 x 5600 pixels: it is decoded on a worker, never
// on the main thread, and no larger than the island draws it; a picture declaring more than the
// cap is refused undecoded, and its address is tried instead.
TEST_F(MediaStore, hugeCoversAreDecodedScaledDownOffTheMainThread)
{
    const QByteArray huge = paletteCover(Qt::green, QSize(5600, 5600));
    ASSERT_LT(huge.size(), 200 * 1024) << "a small file";
    // The decoding thread is held until the test lets it go: while it is held, the main thread
    // must have nothing to show, so the picture cannot have been decoded there.
    WorkerThread decoding(u"artwork"_s);
    QSemaphore held;
    QThread *decodingThread = nullptr;
    decoding.run([&] {
        decodingThread = QThread::currentThread();
        held.acquire();
    });
    store = std::make_unique<MediaControlsStore>(MediaControlsStore::Services{
        scheduler, defaults, backend, http, [] { return true; }, &activity, false, decoding.runner()});
    store->startMonitoring();
    MediaSnapshot snapshot = reading(u"Song"_s, true);
    snapshot.artworkData = huge;
    backend.answerLastDiscovery({snapshot});
    EXPECT_FALSE(store->hasArtwork());
    EXPECT_TRUE(store->isDecodingArtwork());
    EXPECT_TRUE(store->isAvailable()) << "the reading itself is shown at once";
    held.release();
    // A loaded machine decodes millions of pixels slowly: the limit is only against a hang.
    ASSERT_TRUE(waitUntil([&] { return store->hasArtwork(); }, 120000));
    EXPECT_NE(decodingThread, QThread::currentThread());
    EXPECT_EQ(store->artwork().size(), QSize(ArtworkImage::maximumEdge, ArtworkImage::maximumEdge));
    EXPECT_EQ(store->artwork().pixelColor(10, 10), QColor(Qt::green));

    struct Row {
        const char *tag;
        QSize declared;
        QSize decoded;  // invalid: refused
    } rows[] = {
        {"small: as it is", {4, 4}, {4, 4}},
        {"wide: aspect kept", {5600, 1400}, {ArtworkImage::maximumEdge, ArtworkImage::maximumEdge / 4}},
        {"at the cap", {480, 480}, {480, 480}},
        {"over the pixel cap", {8000, 8000}, {}},
        {"thin and over the pixel cap", {100000, 500}, {}},
        {"empty", {0, 10}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(ArtworkImage::decodedSize(row.declared), row.decoded);
    }

    // Bytes declaring more pixels than the cap give no picture; the address is fetched instead.
    const QByteArray tooLarge = pngDeclaring(QSize(8000, 8000));
    QBuffer header;
    header.setData(tooLarge);
    header.open(QIODevice::ReadOnly);
    ASSERT_EQ(QImageReader(&header).size(), QSize(8000, 8000)) << "the header says so";
    EXPECT_TRUE(ArtworkImage::decode(tooLarge).isNull());
    MediaSnapshot other = reading(u"Other"_s, true);
    other.artworkData = tooLarge;
    other.artworkURL = QUrl(u"https://art.example.com/b.png"_s);
    clock.advance(MediaControlsStore::idleInterval);
    backend.answerLastDiscovery({other});
    ASSERT_TRUE(waitUntil([&] { return http.count() == 1; }));
    EXPECT_FALSE(store->hasArtwork()) << "the last song's cover is gone";
    http.reply(0, 200, pngBytes(Qt::blue, QSize(1000, 500)));
    ASSERT_TRUE(waitUntil([&] { return store->hasArtwork(); }));
    EXPECT_EQ(store->artwork().size(), QSize(ArtworkImage::maximumEdge, ArtworkImage::maximumEdge / 2));
}

TEST_F(MediaStore, artworkAddressesOutsideThePublicWebAreNotFetched)
{
    struct Row {
        const char *tag;
        QString url;
        bool allowed;
    };
    const Row rows[] = {
        {"https on a public name", u"https://i.ytimg.com/vi/x/hqdefault.jpg"_s, true},
        {"public address literal", u"https://93.184.216.34/a.png"_s, true},
        {"plain http", u"http://i.ytimg.com/a.png"_s, false},
        {"file", u"file:///etc/passwd"_s, false},
        {"user name", u"https://user@example.com/a.png"_s, false},
        {"password", u"https://user:secret@example.com/a.png"_s, false},
        {"no host", u"https:///a.png"_s, false},
        {"localhost", u"https://localhost/a.png"_s, false},
        {"name under localhost", u"https://art.localhost/a.png"_s, false},
        {"loopback", u"https://127.0.0.1/a.png"_s, false},
        {"loopback in decimal", u"https://2130706433/a.png"_s, false},
        {"private ten", u"https://10.1.2.3/a.png"_s, false},
        {"private 192.168", u"https://192.168.1.1/a.png"_s, false},
        {"private 172.16", u"https://172.16.0.9/a.png"_s, false},
        {"link local", u"https://169.254.169.254/latest"_s, false},
        {"unspecified", u"https://0.0.0.0/a.png"_s, false},
        {"IPv6 loopback", u"https://[::1]/a.png"_s, false},
        {"IPv6 unique local", u"https://[fd00::1]/a.png"_s, false},
        {"IPv6 link local", u"https://[fe80::1]/a.png"_s, false},
        {"IPv4-mapped loopback", u"https://[::ffff:127.0.0.1]/a.png"_s, false},
        {"IPv4-compatible loopback", u"https://[::127.0.0.1]/a.png"_s, false},
        {"NAT64 of loopback", u"https://[64:ff9b::7f00:1]/a.png"_s, false},
        {"6to4 of loopback", u"https://[2002:7f00:1::]/a.png"_s, false},
        {"Teredo", u"https://[2001:0:4136:e378:8000:63bf:3fff:fdd2]/a.png"_s, false},
        {"shared address space", u"https://100.64.0.1/a.png"_s, false},
        {"mDNS name", u"https://printer.local/a.png"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MediaControlsStore::isAllowedArtworkAddress(QUrl(row.url), false), row.allowed);
    }
    // And the store never starts a request for a refused one.
    MediaSnapshot snapshot = reading(u"Song"_s);
    snapshot.artworkURL = QUrl(u"https://127.0.0.1/a.png"_s);
    showing(snapshot);
    EXPECT_EQ(http.count(), 0);

    // A public name is fetched only from the public addresses it resolves to.
    snapshot = reading(u"Other"_s);
    snapshot.artworkURL = QUrl(u"https://art.example.com/a.png"_s);
    showing(snapshot);
    ASSERT_EQ(http.count(), 1);
    const auto &allowAddress = http.request(0).allowAddress;
    ASSERT_TRUE(allowAddress);
    EXPECT_FALSE(allowAddress(QHostAddress(u"127.0.0.1"_s)));
    EXPECT_FALSE(allowAddress(QHostAddress(u"192.168.1.20"_s)));
    EXPECT_TRUE(allowAddress(QHostAddress(u"93.184.216.34"_s)));
}

TEST_F(MediaStore, playbackTimeTexts)
{
    struct Row {
        const char *tag;
        double seconds;
        const char16_t *expect;
    };
    const Row rows[] = {
        {"not finite", std::nan(""), u"0:00"},
        {"negative", -3, u"0:00"},
        {"rounded down", 75.9, u"1:15"},
        {"minutes not split into hours", 3725, u"62:05"},
        {"clamped", 1e9, u"10080:00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MediaControlsStore::playbackTime(row.seconds), QString::fromUtf16(row.expect));
    }
    MediaSnapshot snapshot = reading(u"Long"_s);
    snapshot.duration = 4000;
    snapshot.elapsed = 75;
    showing(snapshot);
    EXPECT_EQ(store->elapsedText(), u"1:15"_s);
    EXPECT_EQ(store->remainingText(), u"−65:25"_s);
    snapshot.elapsed = 5000;
    clock.advance(3s);
    backend.answerLastDiscovery({snapshot});
    EXPECT_EQ(store->remainingText(), u"−0:00"_s);
    EXPECT_EQ(store->progress(), 1.0);
}
