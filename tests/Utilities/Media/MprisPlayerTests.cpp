#include "AccessibilityTree.h"
#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "MediaPlaybackBackend.h"
#include "MprisNowPlayingSource.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// What a small media player publishes and what it was told; shared with the bus thread.
struct PlayerState {
    mutable QMutex mutex;
    QString identity = u"Fake Player"_s;
    QString desktopEntry = u"fakeplayer"_s;
    QString status = u"Playing"_s;
    QVariantMap metadata;
    qlonglong position = 42'000'000;
    bool canGoNext = true;
    bool canGoPrevious = false;
    int playPauses = 0, nexts = 0, previouses = 0;
};

class PlayerRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
public:
    PlayerRootAdaptor(QObject *parent, PlayerState &state) : QDBusAbstractAdaptor(parent), m_state(state) {}
    QString identity() const { QMutexLocker lock(&m_state.mutex); return m_state.identity; }
    QString desktopEntry() const { QMutexLocker lock(&m_state.mutex); return m_state.desktopEntry; }
private:
    PlayerState &m_state;
};

class PlayerTransportAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ status)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    PlayerTransportAdaptor(QObject *parent, PlayerState &state) : QDBusAbstractAdaptor(parent), m_state(state) {}
    QString status() const { QMutexLocker lock(&m_state.mutex); return m_state.status; }
    QVariantMap metadata() const { QMutexLocker lock(&m_state.mutex); return m_state.metadata; }
    qlonglong position() const { QMutexLocker lock(&m_state.mutex); return m_state.position; }
    bool canGoNext() const { QMutexLocker lock(&m_state.mutex); return m_state.canGoNext; }
    bool canGoPrevious() const { QMutexLocker lock(&m_state.mutex); return m_state.canGoPrevious; }
    bool canControl() const { return true; }
public Q_SLOTS:
    void PlayPause()
    {
        QMutexLocker lock(&m_state.mutex);
        ++m_state.playPauses;
        m_state.status = m_state.status == u"Playing"_s ? u"Paused"_s : u"Playing"_s;
    }
    void Next() { QMutexLocker lock(&m_state.mutex); ++m_state.nexts; }
    void Previous() { QMutexLocker lock(&m_state.mutex); ++m_state.previouses; }
private:
    PlayerState &m_state;
};

// One player object on its own bus connection, served from its own thread.
struct FakePlayer {
    FakePlayer(const QString &connectionName, const QString &busName) : busName(busName)
    {
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
        new PlayerRootAdaptor(object, state);
        new PlayerTransportAdaptor(object, state);
        object->moveToThread(&thread);
        thread.start();
        registered = connection->registerObject(u"/org/mpris/MediaPlayer2"_s, object) && connection->registerService(busName);
    }
    ~FakePlayer()
    {
        connection->unregisterService(busName);
        connection->unregisterObject(u"/org/mpris/MediaPlayer2"_s);
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(object, [this, home] { object->moveToThread(home); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        // The object goes while its connection still exists.
        delete object;
        QDBusConnection::disconnectFromBus(connection->name());
    }
    PlayerState state;
    QObject *object = new QObject;
    QThread thread;
    QString busName;
    std::unique_ptr<QDBusConnection> connection;
    bool registered = false;
};

struct MprisPrivateBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"brimlet-media"_s));
        ASSERT_TRUE(client->isConnected());
        source = std::make_shared<MprisNowPlayingSource>(*client);
        QImage cover(8, 8, QImage::Format_RGB32);
        cover.fill(Qt::green);
        ASSERT_TRUE(cover.save(dir.filePath(u"cover.png"_s)));
    }
    void TearDown() override
    {
        source.reset();
        if (client)
            QDBusConnection::disconnectFromBus(client->name());
    }
    QVariantMap metadata(const QString &title, const QString &art = QString())
    {
        return {{u"xesam:title"_s, title},
                {u"xesam:artist"_s, QStringList{u"Band A"_s, u"Band B"_s}},
                {u"mpris:length"_s, qlonglong(180'000'000)},
                {u"mpris:artUrl"_s, art.isEmpty() ? QUrl::fromLocalFile(dir.filePath(u"cover.png"_s)).toString() : art}};
    }

    QTemporaryDir dir;
    std::unique_ptr<QDBusConnection> client;
    std::shared_ptr<MprisNowPlayingSource> source;
};

} // namespace

TEST_F(MprisPrivateBus, storeReadsAndControlsARealPlayer)
{
    FakePlayer player(u"player-one"_s, u"org.mpris.MediaPlayer2.fakeplayer"_s);
    ASSERT_TRUE(player.registered);
    player.state.metadata = metadata(u"Fake \"Song\"\nwith a line"_s);

    ThreadedMediaPlaybackQueue queue(std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{
        std::make_shared<UnavailableAccessibilityTree>(), source, SystemClock::shared()}));
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    FakeHttpClient http;
    MediaControlsStore store({scheduler, defaults, queue, http, [] { return true; }, source.get()});
    store.startMonitoring();

    ASSERT_TRUE(waitUntil([&] { return store.isAvailable(); }));
    EXPECT_EQ(store.trackTitle(), u"Fake \"Song\"\nwith a line"_s);
    EXPECT_EQ(store.artist(), u"Band A, Band B"_s);
    EXPECT_TRUE(store.isPlaying());
    EXPECT_EQ(store.duration(), 180);
    EXPECT_EQ(store.elapsed(), 42);
    EXPECT_EQ(store.sourceTitle(), u"Fake Player"_s);
    EXPECT_EQ(store.systemIdentity(), u"fakeplayer"_s);
    EXPECT_TRUE(store.supportsNext());
    EXPECT_FALSE(store.supportsPrevious());
    EXPECT_TRUE(waitUntil([&] { return store.hasArtwork(); })) << "the cover file is read from disk";
    EXPECT_EQ(store.artwork().pixelColor(0, 0), QColor(Qt::green));

    store.send(u"playpause"_s);
    ASSERT_TRUE(waitUntil([&] { return !store.commandInFlight(); }));
    { QMutexLocker lock(&player.state.mutex); EXPECT_EQ(player.state.playPauses, 1); }
    ASSERT_TRUE(waitUntil([&] { return !store.isScanning() && !store.isPlaying(); })) << "the refresh sees the pause";

    store.send(u"next track"_s);
    ASSERT_TRUE(waitUntil([&] { QMutexLocker lock(&player.state.mutex); return player.state.nexts == 1; }));
    // The answer arrives: the settling wait and the read-back of the track are due beside the
    // refresh loop.
    ASSERT_TRUE(waitUntil([&] { return scheduler.pendingCount() == 3; }));
    EXPECT_TRUE(store.commandInFlight());
    clock.advance(449ms);
    EXPECT_TRUE(store.commandInFlight());
    clock.advance(1ms);
    EXPECT_FALSE(store.commandInFlight());
    EXPECT_TRUE(store.commandMessage().isEmpty());
}

// A paused browser tab and a music player: pause, play and a call's pause and resume all reach the
// player the card shows, and the card stays with it while nothing plays.
TEST_F(MprisPrivateBus, twoPlayersKeepTheOneTheUserFollows)
{
    FakePlayer browser(u"player-tab"_s, u"org.mpris.MediaPlayer2.chromium.instance4242"_s);
    browser.state.status = u"Paused"_s;
    browser.state.desktopEntry = u"chromium"_s;
    browser.state.metadata = metadata(u"Paused video"_s);
    FakePlayer music(u"player-music"_s, u"org.mpris.MediaPlayer2.zmusic"_s);
    music.state.desktopEntry = u"zmusic"_s;
    music.state.metadata = metadata(u"Song"_s);
    ASSERT_TRUE(browser.registered && music.registered);

    ThreadedMediaPlaybackQueue queue(std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{
        std::make_shared<UnavailableAccessibilityTree>(), source, SystemClock::shared()}));
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    FakeHttpClient http;
    MediaControlsStore store({scheduler, defaults, queue, http, [] { return true; }, source.get()});
    store.startMonitoring();
    ASSERT_TRUE(waitUntil([&] { return store.isAvailable() && store.trackTitle() == u"Song"_s; }));

    const auto counts = [](FakePlayer &player) {
        QMutexLocker lock(&player.state.mutex);
        return player.state.playPauses;
    };
    const auto settle = [&] {
        // Several refresh rounds, as the card makes them every few seconds.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(waitUntil([&] { return !store.commandInFlight() && !store.isScanning(); }));
            store.refresh();
        }
        ASSERT_TRUE(waitUntil([&] { return !store.isScanning(); }));
    };

    store.send(u"playpause"_s);
    settle();
    EXPECT_EQ(counts(music), 1);
    EXPECT_FALSE(store.isPlaying());
    EXPECT_EQ(store.trackTitle(), u"Song"_s) << "the card stays with the player just paused";
    EXPECT_EQ(store.systemIdentity(), u"zmusic"_s);

    store.send(u"playpause"_s);
    settle();
    EXPECT_EQ(counts(music), 2);
    EXPECT_EQ(counts(browser), 0) << "play goes to the player the card shows";
    EXPECT_TRUE(store.isPlaying());

    // A call pauses what plays and resumes the same player afterwards.
    std::optional<bool> paused;
    store.send(u"playpause"_s, [&](bool taken) { paused = taken; });
    ASSERT_TRUE(waitUntil([&] { return paused.has_value(); }));
    EXPECT_TRUE(*paused);
    settle();
    std::optional<bool> resumed;
    store.send(u"playpause"_s, [&](bool taken) { resumed = taken; });
    ASSERT_TRUE(waitUntil([&] { return resumed.has_value(); }));
    EXPECT_TRUE(*resumed);
    EXPECT_EQ(counts(music), 4);
    EXPECT_EQ(counts(browser), 0);

    // The browser starts playing by itself: the card follows it, and commands go there.
    {
        QMutexLocker lock(&music.state.mutex);
        music.state.status = u"Paused"_s;
    }
    {
        QMutexLocker lock(&browser.state.mutex);
        browser.state.status = u"Playing"_s;
    }
    settle();
    EXPECT_EQ(store.trackTitle(), u"Paused video"_s);
    store.send(u"playpause"_s);
    settle();
    EXPECT_EQ(counts(browser), 1);
    EXPECT_EQ(counts(music), 4);
    EXPECT_EQ(store.trackTitle(), u"Paused video"_s);
}

// Two players of one desktop entry: the command reaches the one read, not the other.
TEST_F(MprisPrivateBus, commandsGoToTheBusNameOfTheReading)
{
    FakePlayer first(u"player-x"_s, u"org.mpris.MediaPlayer2.chromium.instance1"_s);
    first.state.desktopEntry = u"chromium"_s;
    first.state.metadata = metadata(u"One"_s);
    ASSERT_TRUE(first.registered);
    ASSERT_EQ(nlohmann::json::parse(source->query(QString())->toStdString())["title"], "One");
    FakePlayer second(u"player-y"_s, u"org.mpris.MediaPlayer2.chromium.instance0"_s);
    second.state.desktopEntry = u"chromium"_s;
    second.state.metadata = metadata(u"Two"_s);
    ASSERT_TRUE(second.registered);
    EXPECT_EQ(source->command(u"chromium"_s, 2), u"sent"_s);
    QMutexLocker a(&first.state.mutex), b(&second.state.mutex);
    EXPECT_EQ(first.state.playPauses, 1);
    EXPECT_EQ(second.state.playPauses, 0);
}

TEST_F(MprisPrivateBus, queryCapsTextsAndCommandsCheckTheClient)
{
    FakePlayer paused(u"player-a"_s, u"org.mpris.MediaPlayer2.aaa"_s);
    paused.state.status = u"Paused"_s;
    paused.state.desktopEntry = QString();
    paused.state.metadata = metadata(QString(600, u'x') + u"\U0001F600"_s, u"https://art.example.com/c.jpg"_s);
    ASSERT_TRUE(paused.registered);

    auto output = source->query(QString());
    ASSERT_TRUE(output);
    auto reading = nlohmann::json::parse(output->toStdString());
    EXPECT_EQ(QString::fromStdString(reading["title"].get<std::string>()).size(), 512);
    EXPECT_EQ(reading["identity"], "org.mpris.MediaPlayer2.aaa") << "the bus name without a desktop entry";
    EXPECT_EQ(reading["playing"], false);
    EXPECT_EQ(reading["available"], true);
    EXPECT_EQ(reading["artwork"], "");
    EXPECT_EQ(reading["artworkURL"], "https://art.example.com/c.jpg");

    {
        FakePlayer playing(u"player-b"_s, u"org.mpris.MediaPlayer2.bbb"_s);
        playing.state.metadata = metadata(u"Now"_s);
        ASSERT_TRUE(playing.registered);
        reading = nlohmann::json::parse(source->query(QString())->toStdString());
        EXPECT_EQ(reading["title"], "Now") << "the playing player comes first";
        EXPECT_FALSE(reading["artwork"].get<std::string>().empty());
        const std::string key = reading["key"].get<std::string>();
        EXPECT_EQ(nlohmann::json::parse(source->query(QString::fromStdString(key))->toStdString())["artwork"], "")
            << "no art for the key already held";
        EXPECT_EQ(source->command(u"org.mpris.MediaPlayer2.aaa"_s, 4), u"changed"_s);
        EXPECT_EQ(source->command(u"fakeplayer"_s, 4), u"sent"_s);
        QMutexLocker lock(&playing.state.mutex);
        EXPECT_EQ(playing.state.nexts, 1);
    }
    EXPECT_EQ(source->command(u"org.mpris.MediaPlayer2.aaa"_s, 5), u"changed"_s)
        << "the player the last reading came from is gone; no other is commanded unseen";
    EXPECT_EQ(nlohmann::json::parse(source->query(QString())->toStdString())["identity"], "org.mpris.MediaPlayer2.aaa");
    EXPECT_EQ(source->command(u"org.mpris.MediaPlayer2.aaa"_s, 5), u"sent"_s);
}

TEST_F(MprisPrivateBus, announcesPlayersComingAndGoing)
{
    source->startWatching();
    QSignalSpy activity(source.get(), &NowPlayingSource::activity);
    {
        FakePlayer player(u"player-c"_s, u"org.mpris.MediaPlayer2.ccc"_s);
        ASSERT_TRUE(player.registered);
        ASSERT_TRUE(waitUntil([&] { return activity.count() >= 1; }));
    }
    const auto afterStart = activity.count();
    ASSERT_TRUE(waitUntil([&] { return activity.count() > afterStart; })) << "leaving is heard too";
    source->stopWatching();
}

TEST(MprisNowPlaying, withoutABusNothingIsAsked)
{
    MprisNowPlayingSource source(QDBusConnection(u"not-connected"_s));
    EXPECT_FALSE(source.query(QString()));
    EXPECT_EQ(source.command(u"x"_s, 2), u"unavailable"_s);
    EXPECT_EQ(MprisNowPlayingSource::capped(u"ab\U0001F600"_s, 3), u"ab"_s) << "a pair is never split";
}

// A player that repeats its track or its playlist says so in the reading: its Next may stay on the
// track that plays (mpv looping one file says it can go next).
TEST(MprisNowPlaying, aReadingSaysWhetherThePlayerRepeats)
{
    struct Row {
        const char *tag;
        QVariant loopStatus;
        bool repeats;
    };
    const Row rows[] = {
        {"looping one track", u"Track"_s, true},
        {"looping the playlist", u"Playlist"_s, true},
        {"no loop", u"None"_s, false},
        {"not said", QVariant(), false},
        {"not a text", 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QVariantMap properties{{u"CanGoNext"_s, true},
                               {u"Metadata"_s, QVariantMap{{u"xesam:title"_s, u"Clip"_s}}}};
        if (row.loopStatus.isValid())
            properties.insert(u"LoopStatus"_s, row.loopStatus);
        const auto player = MprisNowPlayingSource::playerFromProperties(u"org.mpris.MediaPlayer2.mpv"_s, properties, {});
        EXPECT_EQ(player.repeats, row.repeats);
        EXPECT_TRUE(player.canGoNext);
        const auto reading = nlohmann::json::parse(MprisNowPlayingSource::reading(player, QString()).toStdString());
        EXPECT_EQ(reading.value("repeats", !row.repeats), row.repeats);
    }
}

namespace {

// The artwork of a reading whose player names `path` as its cover art.
QByteArray artworkOf(const QString &path)
{
    MprisNowPlayingSource::Player player;
    player.title = u"Song"_s;
    player.artUrl = QUrl::fromLocalFile(path).toString();
    const auto reading = nlohmann::json::parse(MprisNowPlayingSource::reading(player, QString()).toStdString());
    return QByteArray::fromBase64(QByteArray::fromStdString(reading["artwork"].get<std::string>()));
}

} // namespace

// Cover art named by a file address is read only from a regular file of this size, reached
// without a link; anything else reads as no artwork, at once.
TEST(MprisNowPlaying, localArtworkIsReadOnlyFromARegularFileReachedWithoutALink)
{
    QTemporaryDir dir;
    const QByteArray picture("\x89PNG picture bytes");
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"cover.png"_s, picture);
    write(u"empty.png"_s, QByteArray());
    write(u"huge.png"_s, QByteArray(MprisNowPlayingSource::maximumArtworkBytes + 1, 'x'));
    ASSERT_TRUE(QFile::link(dir.filePath(u"cover.png"_s), dir.filePath(u"linked.png"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.png"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.png"_s));

    struct Row { const char *name; QByteArray artwork; };
    const Row rows[] = {
        {"cover.png", picture},
        {"empty.png", {}},
        {"huge.png", {}},
        {"linked.png", {}},
        {"pipe.png", {}},
        {"folder.png", {}},
        {"missing.png", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(artworkOf(dir.filePath(QString::fromLatin1(row.name))), row.artwork);
    }
}

// A player that puts a pipe in its picture's place, before the read or between any two of its
// steps, never holds the media worker: the pipe is opened without waiting for a writer and not
// read from, so every read ends, with the picture or with none. Both ways a pipe can hold a
// reader are tried: no writer (an open waits for one) and a writer that never writes (a read
// waits for its bytes). The reads are judged by their ending; the limit is only against a hang.
TEST(MprisNowPlaying, aPipeSwappedInForTheArtworkNeverBlocksTheReader)
{
    QTemporaryDir dir;
    const QByteArray picture("\x89PNG picture bytes");
    const QByteArray cover = QFile::encodeName(dir.filePath(u"cover.png"_s));
    const QByteArray regular = QFile::encodeName(dir.filePath(u"withEntry"_s));
    const QByteArray pipe = QFile::encodeName(dir.filePath(u"pipe"_s));
    const QByteArray staged = QFile::encodeName(dir.filePath(u"staged"_s));
    {
        QFile file(QFile::decodeName(regular));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Puts the picture or the pipe in the cover's place in one step.
    const auto place = [&](bool usePipe) {
        ::unlink(staged.constData());
        if (::link(usePipe ? pipe.constData() : regular.constData(), staged.constData()) == 0)
            ::rename(staged.constData(), cover.constData());
    };
    constexpr int hangLimitMs = 120000;

    for (const bool writerHeld : {false, true}) {
        SCOPED_TRACE(writerHeld ? "a writer that never writes" : "no writer");
        // Read and write ends in one: the pipe has a writer, and its open needs no reader.
        int writer = writerHeld ? ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(writer >= 0, writerHeld);
        // A reader held by the pipe is let go by the end of every writer, so that the test ends.
        const auto letGo = [&] {
            if (writer >= 0)
                ::close(std::exchange(writer, -1));
            const int release = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (release >= 0)
                ::close(release);
        };

        // The pipe already in place.
        place(true);
        std::atomic<bool> ended = false;
        QByteArray found("unread");
        std::thread once([&] {
            found = artworkOf(QFile::decodeName(cover));
            ended = true;
        });
        const bool onceEnded = waitUntil([&] { return ended.load(); }, hangLimitMs);
        if (!onceEnded)
            letGo();
        once.join();
        EXPECT_TRUE(onceEnded) << "the read waited on the pipe in the cover's place";
        EXPECT_TRUE(found.isEmpty()) << "a pipe is no artwork";

        // The pipe and the picture swapped in turn while reads go on, until reads have met both
        // in the cover's place many times.
        constexpr int eachAtLeast = 50;
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            for (bool usePipe = false; !stop; usePipe = !usePipe)
                place(usePipe);
        });
        std::atomic<int> pictures = 0;
        std::atomic<int> nones = 0;
        std::atomic<bool> wrongBytes = false;
        std::atomic<bool> done = false;
        std::thread reader([&] {
            while (!stop && (pictures < eachAtLeast || nones < eachAtLeast)) {
                const QByteArray artwork = artworkOf(QFile::decodeName(cover));
                if (artwork.isEmpty())
                    ++nones;
                else if (artwork == picture)
                    ++pictures;
                else
                    wrongBytes = true;
            }
            done = true;
        });
        const bool readsEnded = waitUntil([&] { return done.load(); }, hangLimitMs);
        stop = true;
        swapper.join();
        if (!readsEnded)
            letGo();
        reader.join();
        EXPECT_TRUE(readsEnded) << "a read waited on the pipe after " << pictures << " pictures and " << nones
                                << " reads of none";
        EXPECT_FALSE(wrongBytes);
        if (writer >= 0)
            ::close(writer);
    }
}

#include "MprisPlayerTests.moc"
