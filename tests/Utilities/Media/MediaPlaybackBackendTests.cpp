#include "FakeAccessibilityTree.h"
#include "FakeNowPlayingSource.h"
#include "ManualClock.h"
#include "MediaPlaybackBackend.h"
#include "MediaPlaybackQueue.h"
#include "TestWait.h"
#include "WorkerGate.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString chromeID = u"com.google.Chrome"_s;
const QString spotifyID = u"com.spotify.client"_s;
const QString musicID = u"com.apple.Music"_s;

QByteArray systemJson(const QString &title, const QString &identity, bool playing = true, bool next = true,
                      bool previous = true, const QString &artwork = QString(), const QString &artworkURL = QString())
{
    return u"{\"next\":%1,\"previous\":%2,\"key\":\"%3|Artist|%4\",\"artwork\":\"%5\",\"artworkURL\":\"%6\","
           "\"duration\":200,\"elapsed\":20,\"available\":true,\"playing\":%7,\"title\":\"%3\",\"artist\":\"Artist\","
           "\"source\":\"Source\",\"identity\":\"%4\"}"_s
        .arg(next ? u"true"_s : u"false"_s, previous ? u"true"_s : u"false"_s, title, identity, artwork, artworkURL,
             playing ? u"true"_s : u"false"_s)
        .toUtf8();
}

struct Backend : ::testing::Test {
    ManualClock clock;
    std::shared_ptr<FakeAccessibilityTree> sharedTree = std::make_shared<FakeAccessibilityTree>();
    std::shared_ptr<FakeNowPlayingSource> sharedNowPlaying = std::make_shared<FakeNowPlayingSource>();
    FakeAccessibilityTree &tree = *sharedTree;
    FakeNowPlayingSource &nowPlaying = *sharedNowPlaying;
    MediaPlaybackBackend backend{{sharedTree, sharedNowPlaying, clock}};
};

} // namespace

TEST(MediaPlayerTarget, casesAndValues)
{
    using namespace MediaPlayerTargets;
    const QList<MediaPlayerTarget> expected{MediaPlayerTarget::automatic, MediaPlayerTarget::music, MediaPlayerTarget::spotify,
                                            MediaPlayerTarget::safari, MediaPlayerTarget::chrome, MediaPlayerTarget::brave};
    EXPECT_EQ(allCases(), expected);
    EXPECT_FALSE(fromValue(u"Music"_s));
    EXPECT_EQ(fromValue(u"music"_s), MediaPlayerTarget::music);
    EXPECT_TRUE(applicationId(MediaPlayerTarget::automatic).isEmpty());
    EXPECT_FALSE(isBrowser(MediaPlayerTarget::automatic));
    for (MediaPlayerTarget target : allCases()) {
        SCOPED_TRACE(valueOf(target).toStdString());
        EXPECT_EQ(fromValue(valueOf(target)), target);
    }
    EXPECT_EQ(displayName(MediaPlayerTarget::brave), u"Brave"_s);
    EXPECT_EQ(applicationId(MediaPlayerTarget::chrome), chromeID);
}

// The players as Linux names them: MPRIS desktop entries and bus names, and program names.
TEST(MediaPlayerTarget, linuxPlayersMapToTheTargets)
{
    struct Row {
        const char *identity;
        std::optional<MediaPlayerTarget> target;
    } rows[] = {
        {"spotify", MediaPlayerTarget::spotify},
        {"org.mpris.MediaPlayer2.spotify", MediaPlayerTarget::spotify},
        {"google-chrome", MediaPlayerTarget::chrome},
        {"org.mpris.MediaPlayer2.chromium.instance4242", MediaPlayerTarget::chrome},
        {"org.mpris.MediaPlayer2.chrome.instance7", MediaPlayerTarget::chrome},
        {"brave-browser", MediaPlayerTarget::brave},
        {"org.mpris.MediaPlayer2.chromiumfake", std::nullopt},
        {"vlc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.identity);
        std::optional<MediaPlayerTarget> found;
        for (MediaPlayerTarget target : MediaPlayerTargets::allCases())
            if (!found && MediaPlayerTargets::matchesIdentity(target, QString::fromUtf8(row.identity)))
                found = target;
        EXPECT_EQ(found, row.target);
    }
    EXPECT_EQ(MediaPlayerTargets::applicationIdForExecutable(u"chromium"_s), u"com.google.Chrome"_s);
    EXPECT_EQ(MediaPlayerTargets::applicationIdForExecutable(u"brave-browser"_s), u"com.brave.Browser"_s);
    // Firefox is no player target, but its tree is read for its pages' controls.
    EXPECT_EQ(MediaPlayerTargets::applicationIdForExecutable(u"firefox-esr"_s), u"org.mozilla.firefox"_s);
    EXPECT_EQ(MediaPlayerTargets::applicationIdForExecutable(u"firefox"_s), u"org.mozilla.firefox"_s);
    const std::pair<const char *, const char *> pageBrowsers[] = {
        {"firefox-esr", "org.mozilla.firefox"},
        {"org.mpris.MediaPlayer2.firefox.instance_1_42", "org.mozilla.firefox"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "com.google.Chrome"},
        {"brave-browser", "com.brave.Browser"},
        {"org.mpris.MediaPlayer2.firefoxfake", ""},
        {"spotify", ""},
        {"", ""},
    };
    for (const auto &[identity, browser] : pageBrowsers) {
        SCOPED_TRACE(identity);
        EXPECT_EQ(MediaPlayerTargets::pageBrowserForIdentity(QString::fromUtf8(identity)), QString::fromUtf8(browser));
    }
}

TEST_F(Backend, systemReadingUnavailableLeavesCachesAlone)
{
    nowPlaying.output = systemJson(u"Song"_s, u"vlc"_s, true, true, true, QString::fromLatin1(QByteArray("art").toBase64()));
    backend.readSystem();
    ASSERT_TRUE(backend.artworkCache());
    const std::optional<QByteArray> outputs[] = {std::nullopt, QByteArray("not json"), QByteArray("{\"available\":false}"),
                                                 QByteArray("{\"available\":\"yes\",\"title\":\"x\"}"), QByteArray("{\"title\":\"x\"}")};
    for (const auto &output : outputs) {
        SCOPED_TRACE(output.value_or("none").toStdString());
        nowPlaying.output = output;
        const MediaSnapshot snapshot = backend.readSystem();
        EXPECT_FALSE(snapshot.available);
        EXPECT_FALSE(snapshot.playing);
        EXPECT_EQ(snapshot.player, MediaPlayerTarget::automatic);
        EXPECT_EQ(backend.artworkCache()->key, u"Song|Artist|vlc"_s);
    }
}

TEST_F(Backend, systemReadingCachesArtworkByKey)
{
    nowPlaying.output = systemJson(u"Song"_s, u"vlc"_s, true, true, false, QString::fromLatin1(QByteArray("art").toBase64()));
    MediaSnapshot first = backend.readSystem();
    EXPECT_EQ(nowPlaying.knownKeys.last(), QString()) << "nothing held yet";
    EXPECT_EQ(first.artworkData, QByteArray("art"));
    EXPECT_TRUE(first.supportsNext);
    EXPECT_FALSE(first.supportsPrevious);
    EXPECT_EQ(first.duration, 200);
    EXPECT_EQ(first.systemSource, u"Source"_s);
    nowPlaying.output = systemJson(u"Song"_s, u"vlc"_s);  // the source sends no art for a known key
    const MediaSnapshot second = backend.readSystem();
    EXPECT_EQ(nowPlaying.knownKeys.last(), u"Song|Artist|vlc"_s);
    EXPECT_EQ(second.artworkData, QByteArray("art")) << "the reading still carries the held art";

    // A published address is taken when no bytes come.
    nowPlaying.output = systemJson(u"Other"_s, u"vlc"_s, true, true, true, QString(), u"https://art.example.com/c.jpg"_s);
    EXPECT_EQ(backend.readSystem().artworkURL, QUrl(u"https://art.example.com/c.jpg"_s));

    // An item without art is looked at again only after 15 s.
    nowPlaying.output = systemJson(u"Bare"_s, u"vlc"_s);
    backend.readSystem();
    clock.advance(10s);
    nowPlaying.output = systemJson(u"Bare"_s, u"vlc"_s, true, true, true, QString::fromLatin1(QByteArray("late").toBase64()));
    EXPECT_FALSE(backend.readSystem().artworkData);
    clock.advance(6s);
    EXPECT_EQ(backend.readSystem().artworkData, QByteArray("late"));
}

TEST_F(Backend, systemReadingDefaults)
{
    nowPlaying.output = QByteArray("{\"available\":true,\"title\":\"Only\",\"duration\":\"long\"}");
    const MediaSnapshot snapshot = backend.readSystem();
    EXPECT_TRUE(snapshot.available);
    EXPECT_EQ(snapshot.title, u"Only"_s);
    EXPECT_EQ(snapshot.systemSource, u"Now Playing"_s);
    EXPECT_EQ(snapshot.duration, 0);
    EXPECT_FALSE(snapshot.supportsNext);
    EXPECT_FALSE(snapshot.playing);
    EXPECT_FALSE(snapshot.repeats);
    nowPlaying.output = QByteArray("{\"available\":true,\"title\":\"Looped\",\"next\":true,\"repeats\":true}");
    EXPECT_TRUE(backend.readSystem().repeats) << "a player that repeats is said to";
}

// Only the desktop's session is read, whatever plays in it and whichever player is preferred.
TEST_F(Backend, discoveryReadsOnlyTheSession)
{
    struct Row {
        const char *tag;
        QByteArray system;
        std::optional<MediaPlayerTarget> preferred;
        QList<MediaPlayerTarget> expectPlayers;
    };
    const Row rows[] = {
        {"a player plays: the session alone", systemJson(u"S"_s, spotifyID), std::nullopt, {MediaPlayerTarget::automatic}},
        {"Chrome plays without previous", systemJson(u"S"_s, chromeID, true, true, false), std::nullopt,
         {MediaPlayerTarget::automatic}},
        {"Chrome plays with both buttons", systemJson(u"S"_s, chromeID), std::nullopt, {MediaPlayerTarget::automatic}},
        {"Chrome paused without buttons", systemJson(u"S"_s, chromeID, false, false, false), std::nullopt,
         {MediaPlayerTarget::automatic}},
        {"nothing published, Brave preferred", "{\"available\":false}", MediaPlayerTarget::brave, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        nowPlaying.output = row.system;
        const QList<MediaSnapshot> result = backend.discover(MediaPlayerTarget::automatic, row.preferred);
        QList<MediaPlayerTarget> players;
        for (const MediaSnapshot &snapshot : result)
            players << snapshot.player;
        EXPECT_EQ(players, row.expectPlayers);
    }
}

TEST_F(Backend, commandRouting)
{
    // Automatic, playpause, unchanged item: one query and one command.
    nowPlaying.output = systemJson(u"Song"_s, u"vlc"_s);
    EXPECT_TRUE(backend.send(u"playpause"_s, MediaPlayerTarget::automatic, std::nullopt, u"vlc"_s, u"Song"_s));
    ASSERT_EQ(nowPlaying.commands.size(), 1);
    EXPECT_EQ(nowPlaying.commands[0], qMakePair(u"vlc"_s, 2));
    for (const QString &answer : {u"changed"_s, u"unavailable"_s}) {
        nowPlaying.commandAnswer = answer;
        EXPECT_FALSE(backend.send(u"playpause"_s, MediaPlayerTarget::automatic, std::nullopt, u"vlc"_s, u"Song"_s));
    }
    nowPlaying.commandAnswer = u"sent"_s;

    // The item changed since it was shown: nothing is sent.
    EXPECT_FALSE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, u"vlc"_s, u"Other"_s));
    EXPECT_EQ(nowPlaying.commands.size(), 3);

    // The client lacks previous: false, nothing sent.
    nowPlaying.output = systemJson(u"Song"_s, musicID, true, true, false);
    EXPECT_FALSE(backend.send(u"previous track"_s, MediaPlayerTarget::automatic, std::nullopt, musicID, u"Song"_s));
    EXPECT_EQ(nowPlaying.commands.size(), 3);
    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, musicID, u"Song"_s));
    EXPECT_EQ(nowPlaying.commands.last(), qMakePair(musicID, 4));

    // Empty identity: the system command refuses.
    nowPlaying.output = systemJson(u"Song"_s, QString());
    EXPECT_FALSE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, QString(), u"Song"_s));

    // A player named directly, or a word that is no command, is never sent anything.
    nowPlaying.output = systemJson(u"Song"_s, spotifyID);
    const auto sent = nowPlaying.commands.size();
    EXPECT_FALSE(backend.send(u"next track"_s, MediaPlayerTarget::spotify, std::nullopt, spotifyID, u"Song"_s));
    EXPECT_FALSE(backend.send(u"next track"_s, MediaPlayerTarget::brave, BrowserMediaTarget{7, 2, u"tok"_s}, QString(), u"Song"_s));
    EXPECT_FALSE(backend.send(u"stop"_s, MediaPlayerTarget::automatic, std::nullopt, spotifyID, u"Song"_s));
    EXPECT_EQ(nowPlaying.commands.size(), sent);
    EXPECT_TRUE(tree.performed.isEmpty());
}

TEST_F(Backend, systemSkipInAChromePagePressesItsButton)
{
    const auto app = tree.add(0, {});
    const auto window = tree.add(0, {{u"AXTitle"_s, u"Clip - Chrome"_s}});
    tree.applications.insert(chromeID, app);
    tree.windows.insert(app, {window});
    const auto web = tree.add(window, {{u"AXRole"_s, u"AXWebArea"_s}, {u"AXTitle"_s, u"Clip"_s}});
    const auto nextButton = tree.add(web, {{u"AXRole"_s, u"AXButton"_s}, {u"AXDescription"_s, u"Next (SHIFT+n)"_s}});

    nowPlaying.output = systemJson(u"Clip"_s, chromeID, true, false, false);
    const MediaSnapshot reading = backend.readSystem();
    EXPECT_TRUE(reading.supportsNext);
    EXPECT_FALSE(reading.supportsPrevious);
    EXPECT_FALSE(reading.browserTarget);

    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, chromeID, u"Clip"_s));
    ASSERT_EQ(tree.performed.size(), 1);
    EXPECT_EQ(tree.performed[0], qMakePair(nextButton, u"AXPress"_s));
    EXPECT_FALSE(backend.send(u"previous track"_s, MediaPlayerTarget::automatic, std::nullopt, chromeID, u"Clip"_s));
    EXPECT_TRUE(nowPlaying.commands.isEmpty()) << "its player was not asked for what it does not offer";
}

// Debian's Firefox offers no next or previous over MPRIS for a page that has them: its tree's
// page buttons are offered and pressed, as Chromium's are.
TEST_F(Backend, firefoxPagesGetTheirOwnControlsFromTheTree)
{
    const QString firefox = u"org.mozilla.firefox"_s;
    const auto app = tree.add(0, {});
    const auto window = tree.add(0, {{u"AXTitle"_s, u"Tone Song \u2014 Mozilla Firefox"_s}});
    tree.applications.insert(firefox, app);
    tree.windows.insert(app, {window});
    const auto web = tree.add(window, {{u"AXRole"_s, u"AXWebArea"_s}, {u"AXTitle"_s, u"Tone Song"_s}});
    const auto previousButton = tree.add(web, {{u"AXRole"_s, u"AXButton"_s}, {u"AXTitle"_s, u"Previous track"_s}});
    const auto nextButton = tree.add(web, {{u"AXRole"_s, u"AXButton"_s}, {u"AXTitle"_s, u"Next track"_s}});

    const QString identity = u"firefox-esr"_s;
    nowPlaying.output = systemJson(u"Tone Song"_s, identity, true, false, false);
    const MediaSnapshot reading = backend.readSystem();
    EXPECT_TRUE(reading.supportsNext);
    EXPECT_TRUE(reading.supportsPrevious);

    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, identity, u"Tone Song"_s));
    EXPECT_TRUE(backend.send(u"previous track"_s, MediaPlayerTarget::automatic, std::nullopt, identity, u"Tone Song"_s));
    ASSERT_EQ(tree.performed.size(), 2);
    EXPECT_EQ(tree.performed[0], qMakePair(nextButton, u"AXPress"_s));
    EXPECT_EQ(tree.performed[1], qMakePair(previousButton, u"AXPress"_s));
    EXPECT_TRUE(nowPlaying.commands.isEmpty()) << "its player was not asked for what it does not offer";
}

// Without an accessibility tree and a published session there is nothing to find or press.
TEST_F(Backend, withoutTheSessionOrTheTreeNothingIsFoundOrPressed)
{
    nowPlaying.output = QByteArray("{\"available\":false}");
    MediaPlaybackBackend bare({std::make_shared<UnavailableAccessibilityTree>(), sharedNowPlaying, clock});
    EXPECT_TRUE(bare.discover(MediaPlayerTarget::automatic, std::nullopt).isEmpty());
    EXPECT_FALSE(bare.accessibility().press(u"next track"_s, MediaPlayerTarget::chrome, u"Clip"_s));
}

// The queue's owner lets go of the queue, the tree and the source while the worker is still reading
// a browser's player through them (nothing waits for the worker): the worker keeps both until its
// read has ended, and then lets go of them.
TEST(ThreadedMediaPlaybackQueue, aReadUnderWayKeepsTheTreeAndTheSourceItReadsThrough)
{
    // Holds the worker inside its query until the gate opens.
    class HeldSource final : public FakeNowPlayingSource {
    public:
        explicit HeldSource(std::shared_ptr<WorkerGate> gate)
            : m_gate(std::move(gate))
        {
        }
        std::optional<QByteArray> query(const QString &knownKey) override
        {
            m_gate->hold();
            return FakeNowPlayingSource::query(knownKey);
        }

    private:
        std::shared_ptr<WorkerGate> m_gate;
    };
    const auto gate = std::make_shared<WorkerGate>();
    // Never leaves the worker held, whatever fails.
    const auto openAtEnd = qScopeGuard([&] { gate->open(); });
    std::weak_ptr<FakeAccessibilityTree> tree;
    std::weak_ptr<HeldSource> source;
    QObject context;
    bool answered = false;
    {
        const auto ownTree = std::make_shared<FakeAccessibilityTree>();
        const auto ownSource = std::make_shared<HeldSource>(gate);
        // A Chromium tab: the read goes on to the page's controls in the tree.
        ownSource->output = systemJson(u"Tab"_s, u"org.mpris.MediaPlayer2.chromium.instance4242"_s);
        tree = ownTree;
        source = ownSource;
        auto queue = std::make_unique<ThreadedMediaPlaybackQueue>(std::make_unique<MediaPlaybackBackend>(
            MediaPlaybackBackend::Services{ownTree, ownSource, SystemClock::shared()}));
        queue->discover(MediaPlayerTarget::automatic, std::nullopt, &context,
                        [&](const QList<MediaSnapshot> &) { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return gate->entered(); }));
    }
    EXPECT_FALSE(tree.expired()) << "the worker holds the tree";
    EXPECT_FALSE(source.expired()) << "the worker holds the source";
    gate->open();
    EXPECT_TRUE(waitUntil([&] { return tree.expired() && source.expired(); })) << "the worker lets go as its read ends";
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << "no answer after the queue is gone";
}
