#include "FakeAccessibilityTree.h"
#include "FakeNowPlayingSource.h"
#include "FakePlayerScripting.h"
#include "ManualClock.h"
#include "MediaPlaybackBackend.h"
#include "MediaScriptText.h"

#include <QJSEngine>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString chromeID = u"com.google.Chrome"_s;
const QString spotifyID = u"com.spotify.client"_s;
const QString musicID = u"com.apple.Music"_s;
const QString braveID = u"com.brave.Browser"_s;

// The text between the quotes of the first AppleScript string that follows marker, unescaped.
QString appleScriptString(const QString &source, const QString &marker)
{
    qsizetype at = source.indexOf(marker);
    if (at < 0)
        return {};
    at = source.indexOf(u'"', at + marker.size());
    QString out;
    for (qsizetype i = at + 1; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'\\' && i + 1 < source.size()) {
            out += source[++i];
            continue;
        }
        if (c == u'"')
            return out;
        out += c;
    }
    return {};
}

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
    FakePlayerScripting scripting;
    FakeAccessibilityTree tree;
    FakeNowPlayingSource nowPlaying;
    MediaPlaybackBackend backend{{scripting, tree, nowPlaying, clock}};
};

} // namespace

TEST(MediaPlayerTarget, casesAndRawValues)
{
    using namespace MediaPlayerTargets;
    const QList<MediaPlayerTarget> expected{MediaPlayerTarget::automatic, MediaPlayerTarget::music, MediaPlayerTarget::spotify,
                                            MediaPlayerTarget::safari, MediaPlayerTarget::chrome, MediaPlayerTarget::brave};
    EXPECT_EQ(allCases(), expected);
    EXPECT_FALSE(fromRawValue(u"Music"_s));
    EXPECT_EQ(fromRawValue(u"music"_s), MediaPlayerTarget::music);
    EXPECT_TRUE(bundleIdentifier(MediaPlayerTarget::automatic).isEmpty());
    EXPECT_FALSE(isBrowser(MediaPlayerTarget::automatic));
    for (MediaPlayerTarget target : allCases()) {
        SCOPED_TRACE(rawValue(target).toStdString());
        EXPECT_EQ(fromRawValue(rawValue(target)), target);
    }
    EXPECT_EQ(displayName(MediaPlayerTarget::brave), u"Brave"_s);
    EXPECT_EQ(bundleIdentifier(MediaPlayerTarget::chrome), chromeID);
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
    EXPECT_EQ(MediaPlayerTargets::bundleIdentifierForExecutable(u"chromium"_s), u"com.google.Chrome"_s);
    EXPECT_EQ(MediaPlayerTargets::bundleIdentifierForExecutable(u"brave-browser"_s), u"com.brave.Browser"_s);
    // Firefox is no player target, but its tree is read for its pages' controls.
    EXPECT_EQ(MediaPlayerTargets::bundleIdentifierForExecutable(u"firefox-esr"_s), u"org.mozilla.firefox"_s);
    EXPECT_EQ(MediaPlayerTargets::bundleIdentifierForExecutable(u"firefox"_s), u"org.mozilla.firefox"_s);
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

TEST(MediaScriptText, hostileTextStaysOneLiteral)
{
    const QString hostile[] = {
        u"plain"_s,
        u"quote \" and 'single'"_s,
        u"back\\slash \\\" \\u0041"_s,
        u"line\nfeed\rreturn"_s,
        u"\u2028separators\u2029"_s,
        u"\x01\x1f control"_s,
        u"\"); do shell script \"rm -rf ~\" --"_s,
        u"'}); alert(1); ({'"_s,
        u"</script><script>alert(1)</script>"_s,
    };
    QJSEngine engine;
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        const QString literal = MediaScriptText::jsonStringLiteral(text);
        EXPECT_FALSE(literal.contains(u'\n') || literal.contains(u'\r') || literal.contains(QChar(0x2028)));
        EXPECT_EQ(engine.evaluate(literal).toString(), text) << "a JavaScript literal";
        EXPECT_EQ(engine.evaluate(u"JSON.parse("_s + MediaScriptText::jsonStringLiteral(literal) + u")"_s).toString(), text)
            << "a JSON literal";
        const QString body = MediaScriptText::appleScriptStringBody(literal);
        EXPECT_EQ(appleScriptString(u"x \""_s + body + u"\" y"_s, u"x"_s), literal) << "one AppleScript string";
    }
    EXPECT_EQ(MediaScriptText::appleScriptStringBody(u"a\\\"b\nc\rd"_s), u"a\\\\\\\"b c d"_s);
}

TEST_F(Backend, pageCommandRunsOnlyInThePageItWasMeantFor)
{
    const QString tokens[] = {u"abc123"_s, u"x\"; window.hacked=1; \""_s, u"a\\\\\"b\nc\u2028d"_s};
    for (const QString &token : tokens) {
        for (bool sameToken : {true, false}) {
            SCOPED_TRACE(token.toStdString() + (sameToken ? " same" : " other"));
            const QString source = MediaPlaybackBackend::browserCommand(MediaPlayerTarget::chrome, {17, 3, token}, u"playpause"_s);
            EXPECT_TRUE(source.contains(u"execute tab 3 of window id 17 javascript \""_s));
            const QString script = appleScriptString(source, u"javascript"_s);
            QJSEngine engine;
            engine.globalObject().setProperty(u"window"_s, engine.globalObject());
            engine.globalObject().setProperty(u"__brimLetMediaIdentity"_s, sameToken ? token : token + u"!"_s);
            engine.evaluate(u"var played=0; var media={paused:true,ended:false,muted:false,volume:1,readyState:4,"
                            "play:function(){played++;},pause:function(){}};"
                            "var document={querySelectorAll:function(){return [media];}};"_s);
            const QJSValue result = engine.evaluate(script);
            ASSERT_FALSE(result.isError()) << result.toString().toStdString();
            EXPECT_EQ(result.toString(), sameToken ? u"ok"_s : u"unavailable"_s);
            EXPECT_EQ(engine.evaluate(u"played"_s).toInt(), sameToken ? 1 : 0);
            EXPECT_TRUE(engine.evaluate(u"typeof hacked"_s).toString() == u"undefined"_s);
        }
    }
    const QString safari = MediaPlaybackBackend::browserCommand(MediaPlayerTarget::safari, {5, 2, u"t"_s}, u"next track"_s);
    EXPECT_TRUE(safari.startsWith(u"tell application \"Safari\"\nreturn do JavaScript \""_s));
    EXPECT_TRUE(safari.endsWith(u"\" in tab 2 of window id 5\nend tell"_s));
}

TEST_F(Backend, mediaPageScriptReadsThePage)
{
    QJSEngine engine;
    engine.globalObject().setProperty(u"window"_s, engine.globalObject());
    engine.evaluate(u"var audio={paused:false,ended:false,muted:false,volume:0.5,readyState:4};"
                    "var button={disabled:false,getAttribute:function(){return null;},getClientRects:function(){return [1];}};"
                    "var navigator={mediaSession:{metadata:{title:'Meta \"title\"',artist:'Band',artwork:[{src:'https://a/1.jpg'},{src:'https://a/2.jpg'}]}}};"
                    "window.getComputedStyle=function(){return {visibility:'visible'};};"
                    "var document={title:'Doc',querySelectorAll:function(s){return s==='audio,video'?[audio]:(s.indexOf('next')>=0?[button]:[]);}};"_s);
    const QString script = appleScriptString(u"x \""_s + MediaScriptText::appleScriptStringBody(MediaPlaybackBackend::mediaPageScript()) + u"\""_s, u"x"_s);
    const QJSValue value = engine.evaluate(script);
    ASSERT_FALSE(value.isError()) << value.toString().toStdString();
    const QJSValue page = engine.evaluate(u"JSON.parse("_s + MediaScriptText::jsonStringLiteral(value.toString()) + u")"_s);
    EXPECT_TRUE(page.property(u"next"_s).toBool());
    EXPECT_FALSE(page.property(u"previous"_s).toBool());
    EXPECT_TRUE(page.property(u"playing"_s).toBool());
    EXPECT_EQ(page.property(u"title"_s).toString(), u"Meta \"title\""_s);
    EXPECT_EQ(page.property(u"artwork"_s).toString(), u"https://a/2.jpg"_s);
    const QString token = page.property(u"token"_s).toString();
    EXPECT_FALSE(token.isEmpty());
    EXPECT_TRUE(value.toString().startsWith(u"{\"next\":true,\"previous\":false,\"playing\":true,\"title\""_s));
    EXPECT_EQ(engine.evaluate(u"JSON.parse("_s + MediaScriptText::jsonStringLiteral(engine.evaluate(script).toString()) + u").token"_s).toString(),
              token) << "the token stays for the life of the page";
}

TEST_F(Backend, nativeReadings)
{
    struct Row {
        const char *tag;
        std::optional<QVariant> result;
        bool available, playing;
        QString title, message;
    };
    const QString failure = u"Spotify did not return playback information."_s;
    const Row rows[] = {
        {"stopped", QVariantList{u"stopped"_s, u""_s, u""_s}, true, false, QString(), u"Nothing is playing"_s},
        {"playing", QVariantList{u"playing"_s, u"Song"_s, u"Band"_s}, true, true, u"Song"_s, QString()},
        {"paused", QVariantList{u"paused"_s, u"Song"_s, u"Band"_s}, true, false, u"Song"_s, QString()},
        {"too few items", QVariantList{u"playing"_s, u"Song"_s}, false, false, QString(), failure},
        {"no result", std::nullopt, false, false, QString(), failure},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        scripting.answer = [&](const QString &) { return row.result; };
        const MediaSnapshot snapshot = backend.readNative(MediaPlayerTarget::spotify);
        EXPECT_EQ(snapshot.available, row.available);
        EXPECT_EQ(snapshot.playing, row.playing);
        EXPECT_EQ(snapshot.title, row.title);
        EXPECT_EQ(snapshot.message, row.message);
        EXPECT_TRUE(scripting.scripts.last().startsWith(u"with timeout of 3 seconds\ntell application \"Spotify\""_s));
        EXPECT_TRUE(scripting.scripts.last().endsWith(u"\nend timeout"_s));
    }
}

TEST_F(Backend, browserReadings)
{
    auto page = [](bool playing, const QString &title, const QString &token = u"tok"_s) {
        return u"{\"next\":true,\"previous\":false,\"playing\":%1,\"title\":\"%2\",\"artist\":\"\",\"artwork\":\"\",\"token\":\"%3\"}"_s
            .arg(playing ? u"true"_s : u"false"_s, title, token);
    };
    struct Row {
        const char *tag;
        std::optional<QVariant> result;
        bool available;
        QString title, message;
        std::optional<BrowserMediaTarget> target;
    };
    const Row rows[] = {
        {"two paused then playing",
         QVariantList{3, QVariantList{QVariantList{page(false, u"A"_s), 11, 1}, QVariantList{page(false, u"B"_s), 11, 2},
                                      QVariantList{page(true, u"C"_s), 12, 1}}},
         true, u"C"_s, QString(), BrowserMediaTarget{12, 1, u"tok"_s}},
        {"first paused kept", QVariantList{2, QVariantList{QVariantList{page(false, u"A"_s), 11, 1}, QVariantList{page(false, u"B"_s), 11, 2}}},
         true, u"A"_s, QString(), BrowserMediaTarget{11, 1, u"tok"_s}},
        {"entry without token skipped",
         QVariantList{2, QVariantList{QVariantList{u"{\"playing\":true,\"title\":\"X\"}"_s, 11, 1}, QVariantList{page(false, u"B"_s), 11, 2}}},
         true, u"B"_s, QString(), BrowserMediaTarget{11, 2, u"tok"_s}},
        {"no tab allowed scripts", QVariantList{0, QVariantList{}}, false, QString(),
         u"In Chrome, open a media tab; browser controls come through the browser's media session."_s, std::nullopt},
        {"no result", std::nullopt, false, QString(),
         u"In Chrome, open a media tab; browser controls come through the browser's media session."_s, std::nullopt},
        {"no media", QVariantList{24, QVariantList{}}, false, QString(), u"No playable media found in the first 24 Chrome tabs."_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        scripting.answer = [&](const QString &) { return row.result; };
        const MediaSnapshot snapshot = backend.readBrowser(MediaPlayerTarget::chrome);
        EXPECT_EQ(snapshot.available, row.available);
        EXPECT_EQ(snapshot.title, row.title);
        EXPECT_EQ(snapshot.message, row.message);
        EXPECT_EQ(snapshot.browserTarget, row.target);
    }
    const QString walk = MediaPlaybackBackend::tabWalkScript(MediaPlayerTarget::chrome);
    EXPECT_TRUE(walk.contains(u"if inspectedCount is 24 then return {successfulCount, foundMedia}"_s));
    EXPECT_TRUE(walk.contains(u"if pageAnswer contains \"\\\"playing\\\":true\" then"_s));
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
}

TEST_F(Backend, discoveryOrderAndConsent)
{
    struct Row {
        const char *tag;
        QByteArray system;
        QSet<QString> running, allowed;
        std::optional<MediaPlayerTarget> preferred;
        QList<MediaPlayerTarget> expectPlayers;
        QList<bool> expectNeedsPermission;
    };
    const QByteArray idle = "{\"available\":false}";
    const Row rows[] = {
        {"system plays from Music: the system reading alone", systemJson(u"S"_s, musicID), {musicID, spotifyID}, {musicID, spotifyID},
         std::nullopt, {MediaPlayerTarget::automatic}, {false}},
        {"system plays from Chrome without previous, Chrome not allowed", systemJson(u"S"_s, chromeID, true, true, false),
         {chromeID}, {}, std::nullopt, {MediaPlayerTarget::automatic, MediaPlayerTarget::chrome}, {false, true}},
        {"Spotify not allowed, discovery goes on", idle, {spotifyID, chromeID}, {chromeID}, std::nullopt,
         {MediaPlayerTarget::spotify, MediaPlayerTarget::chrome}, {true, false}},
        {"paused system reading, nothing running", systemJson(u"S"_s, u"vlc"_s, false), {}, {}, std::nullopt,
         {MediaPlayerTarget::automatic}, {false}},
        {"preferred Brave first (Music paused)", idle, {braveID, musicID, chromeID}, {braveID, musicID, chromeID}, MediaPlayerTarget::brave,
         {MediaPlayerTarget::brave, MediaPlayerTarget::music, MediaPlayerTarget::chrome}, {false, false, false}},
        {"Music plays, Spotify after it is not read", idle, {musicID, spotifyID}, {musicID, spotifyID}, std::nullopt,
         {MediaPlayerTarget::music}, {false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        nowPlaying.output = row.system;
        scripting.running = row.running;
        scripting.allowed = row.allowed;
        scripting.scripts.clear();
        const QString musicState = QString::fromLatin1(row.tag).contains(u"paused"_s) ? u"paused"_s : u"playing"_s;
        scripting.answer = [musicState](const QString &source) -> std::optional<QVariant> {
            if (source.contains(u"tell application \"Music\""_s))
                return QVariantList{musicState, u"Song"_s, u"Band"_s};
            return std::nullopt;
        };
        const QList<MediaSnapshot> result = backend.discover(MediaPlayerTarget::automatic, row.preferred);
        QList<MediaPlayerTarget> players;
        QList<bool> needs;
        for (const MediaSnapshot &snapshot : result) {
            players << snapshot.player;
            needs << snapshot.needsPermission;
        }
        EXPECT_EQ(players, row.expectPlayers);
        EXPECT_EQ(needs, row.expectNeedsPermission);
        for (const auto &ask : scripting.asks)
            EXPECT_TRUE(row.running.contains(ask.bundleIdentifier)) << "consent is never asked of a player that is not running";
        scripting.asks.clear();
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

    // Spotify directly, allowed: the fixed command word, then "ok".
    scripting.running = {spotifyID};
    scripting.allowed = {spotifyID};
    scripting.answer = [](const QString &) { return QVariant(u"ok"_s); };
    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::spotify, std::nullopt, QString(), u"Song"_s));
    EXPECT_EQ(scripting.scripts.last(), u"with timeout of 3 seconds\ntell application \"Spotify\"\nnext track\nreturn \"ok\"\nend tell\nend timeout"_s);

    // Brave without a tab: no script.
    scripting.running << braveID;
    scripting.allowed << braveID;
    const auto scripts = scripting.scripts.size();
    EXPECT_FALSE(backend.send(u"next track"_s, MediaPlayerTarget::brave, std::nullopt, QString(), u"Song"_s));
    EXPECT_EQ(scripting.scripts.size(), scripts);
    EXPECT_FALSE(backend.send(u"stop"_s, MediaPlayerTarget::spotify, std::nullopt, QString(), u"Song"_s));
    EXPECT_EQ(scripting.scripts.size(), scripts);
}

TEST_F(Backend, systemCommandToABrowserTriesPageThenButtons)
{
    const QString page = u"{\"next\":true,\"previous\":true,\"playing\":true,\"title\":\"Clip\",\"artist\":\"\",\"artwork\":\"\",\"token\":\"tok\"}"_s;
    scripting.running = {chromeID};
    scripting.allowed = {chromeID};
    QString pageAnswer = u"ok"_s;
    scripting.answer = [&](const QString &source) -> std::optional<QVariant> {
        if (source.contains(u"foundMedia"_s))
            return QVariantList{1, QVariantList{QVariantList{page, 7, 2}}};
        return QVariant(pageAnswer);
    };
    const auto app = tree.add(0, {});
    const auto window = tree.add(0, {{u"AXTitle"_s, u"Clip - Chrome"_s}});
    tree.applications.insert(chromeID, app);
    tree.windows.insert(app, {window});
    const auto web = tree.add(window, {{u"AXRole"_s, u"AXWebArea"_s}, {u"AXTitle"_s, u"Clip"_s}});
    const auto nextButton = tree.add(web, {{u"AXRole"_s, u"AXButton"_s}, {u"AXDescription"_s, u"Next (SHIFT+n)"_s}});

    nowPlaying.output = systemJson(u"Clip"_s, chromeID, true, false, false);
    const MediaSnapshot reading = backend.readSystem();
    ASSERT_TRUE(reading.browserTarget);
    EXPECT_EQ(*reading.browserTarget, (BrowserMediaTarget{7, 2, u"tok"_s}));

    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, reading.browserTarget, chromeID, u"Clip"_s));
    EXPECT_TRUE(tree.performed.isEmpty()) << "the page clicked its own button";
    EXPECT_TRUE(nowPlaying.commands.isEmpty());

    pageAnswer = u"unavailable"_s;  // the tab was reloaded
    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, reading.browserTarget, chromeID, u"Clip"_s));
    ASSERT_EQ(tree.performed.size(), 1);
    EXPECT_EQ(tree.performed[0], qMakePair(nextButton, u"AXPress"_s));
    EXPECT_TRUE(nowPlaying.commands.isEmpty());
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
    EXPECT_FALSE(reading.browserTarget) << "no page script in Firefox";

    EXPECT_TRUE(backend.send(u"next track"_s, MediaPlayerTarget::automatic, std::nullopt, identity, u"Tone Song"_s));
    EXPECT_TRUE(backend.send(u"previous track"_s, MediaPlayerTarget::automatic, std::nullopt, identity, u"Tone Song"_s));
    ASSERT_EQ(tree.performed.size(), 2);
    EXPECT_EQ(tree.performed[0], qMakePair(nextButton, u"AXPress"_s));
    EXPECT_EQ(tree.performed[1], qMakePair(previousButton, u"AXPress"_s));
    EXPECT_TRUE(nowPlaying.commands.isEmpty()) << "its player was not asked for what it does not offer";
}

TEST_F(Backend, requestAccess)
{
    EXPECT_FALSE(backend.requestAccess(MediaPlayerTarget::spotify));
    EXPECT_EQ(scripting.promptCount(), 0) << "no prompt for a player that is not running";
    EXPECT_FALSE(backend.requestAccess(MediaPlayerTarget::automatic));

    nowPlaying.output = systemJson(u"Song"_s, u"vlc"_s, true, true, true, QString::fromLatin1(QByteArray("art").toBase64()));
    backend.readSystem();
    scripting.running = {spotifyID};
    scripting.grantsOnPrompt = {spotifyID};
    EXPECT_TRUE(backend.requestAccess(MediaPlayerTarget::spotify));
    EXPECT_EQ(scripting.promptCount(), 1);
    EXPECT_FALSE(backend.artworkCache()) << "a granted consent reads cover art afresh";
}

TEST(LinuxPlayerScripting, reachesNoApplicationAndAsksNothing)
{
    UnavailablePlayerScripting scripting;
    UnavailableAccessibilityTree tree;
    ManualClock clock;
    FakeNowPlayingSource nowPlaying;
    nowPlaying.output = QByteArray("{\"available\":false}");
    MediaPlaybackBackend backend({scripting, tree, nowPlaying, clock});
    EXPECT_TRUE(backend.discover(MediaPlayerTarget::automatic, std::nullopt).isEmpty());
    EXPECT_FALSE(backend.requestAccess(MediaPlayerTarget::spotify));
    EXPECT_FALSE(backend.accessibility().press(u"next track"_s, MediaPlayerTarget::chrome, u"Clip"_s));
}
