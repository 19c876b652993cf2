#include "AtSpiAccessibilityTree.h"
#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "MediaPlaybackBackend.h"
#include "MediaPlayerTarget.h"
#include "MprisNowPlayingSource.h"
#include "Scheduler.h"
#include "TestWait.h"

#include "../Calls/RealBrowser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// The titles of a browser's windows, as its accessibility tree gives them.
QStringList windowTitles(AccessibilityTree &tree, const QString &applicationId)
{
    QStringList titles;
    const auto application = tree.applicationElement(applicationId, 1000);
    if (!application)
        return titles;
    for (const AccessibilityTree::Element window : tree.elements(*application, u"AXWindows"_s, 8, 1000).value_or(QList<qint64>()))
        titles << tree.value(window, u"AXTitle"_s, 250).toString();
    return titles;
}

// A player of the browser's on the bus says it plays, asked with D-Bus's own limit.
bool browserPlays(const QString &busPrefix)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &name : names) {
        if (!name.startsWith(busPrefix))
            continue;
        QDBusMessage ask = QDBusMessage::createMethodCall(name, u"/org/mpris/MediaPlayer2"_s,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        ask << u"org.mpris.MediaPlayer2.Player"_s << u"PlaybackStatus"_s;
        const QDBusMessage reply = bus.call(ask);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().value<QDBusVariant>().variant().toString() == u"Playing"_s)
            return true;
    }
    return false;
}

} // namespace

// Debian's Chromium and Firefox ESR playing in a tab: the MPRIS player (Chromium's named only by
// its bus name) is the browser's, the page's own "Next track" button makes next available (Firefox's
// MPRIS offers none), and next presses it over AT-SPI.
TEST(BrowserMedia, aBrowserTabIsReadAndSkippedThroughItsPage)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    const struct {
        QString program;
        QString page;
        QString browser;
        QString identityPrefix;
        QString sourceTitle;  // empty: as the player names itself
        QString busPrefix;
    } rows[] = {
        {u"chromium"_s, u"https://www.youtube.com/media"_s, u"com.google.Chrome"_s, u"org.mpris.MediaPlayer2.chromium."_s,
         u"Chromium"_s, u"org.mpris.MediaPlayer2.chromium."_s},
        {u"firefox-esr"_s, u"http://www.youtube.com:%1/media"_s.arg(qEnvironmentVariable("BRIMLET_PLAIN_MEETING_PORT")),
         u"org.mozilla.firefox"_s, u"firefox"_s, QString(), u"org.mpris.MediaPlayer2.firefox."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program.toStdString());
        RealBrowser browser(row.program, row.page);
        ASSERT_TRUE(browser.started());
        // First the browser itself: started, the page loaded and its tone playing, as its own
        // player says when asked with no hurry. A busy machine's Firefox took over a minute.
        ASSERT_TRUE(waitUntil([&] { return browserPlays(row.busPrefix); }, 150000)) << "the browser's page plays";

        const auto source = std::make_shared<MprisNowPlayingSource>(QDBusConnection::sessionBus());
        const auto tree = std::make_shared<AtSpiAccessibilityTree>(
            AtSpiAccessibilityTree::Services{QDBusConnection::sessionBus(), &MediaPlayerTargets::applicationIdForExecutable});
        ThreadedMediaPlaybackQueue queue(
            std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{tree, source, SystemClock::shared()}));
        ManualClock clock;
        Scheduler scheduler(clock);
        DefaultsStore defaults;
        FakeHttpClient http;
        MediaControlsStore store({scheduler, defaults, queue, http, [] { return true; }, source.get()});
        store.startMonitoring();
        // The store reads again every few seconds on its clock, each time its last read is in; the
        // page's tree fills meanwhile, and a page read before its buttons were there is read again
        // only after the backend's reuse time. The limit is only against a hang.
        const bool ready = waitUntil(
            [&] {
                if (store.isPlaying() && store.supportsNext())
                    return true;
                if (!store.isScanning())
                    clock.advance(MediaControlsStore::idleInterval);
                return false;
            },
            90000);
        ASSERT_TRUE(ready) << store.trackTitle().toStdString() << " next " << store.supportsNext();
        EXPECT_EQ(store.trackTitle(), u"Tone Song"_s);
        if (!row.sourceTitle.isEmpty()) {
            EXPECT_EQ(store.artist(), u"Test Band"_s);  // Firefox may publish the artist later
        }
        if (!row.sourceTitle.isEmpty()) {
            EXPECT_EQ(store.sourceTitle(), row.sourceTitle);
        }
        EXPECT_TRUE(store.systemIdentity().startsWith(row.identityPrefix)) << store.systemIdentity().toStdString();
        EXPECT_EQ(MediaPlayerTargets::pageBrowserForIdentity(store.systemIdentity()), row.browser);

        // A busy Firefox now and then drops a press on a page's button that it answered as done (the
        // page never sees the click; once in a fully loaded suite run), and a browser on a loaded
        // machine can answer too late for the walk (the store then asks to try again): a person
        // presses again, as the test does, up to three times.
        QString titles;
        QString lastMessage;
        int pressed = 0;
        bool skipped = false;
        while (!skipped && pressed < 3) {
            ++pressed;
            std::optional<bool> answer;
            store.send(u"next track"_s, [&answer](bool sent) { answer = sent; });
            ASSERT_TRUE(store.commandInFlight()) << "the store took the command";
            ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 60000)) << "the worker answered press " << pressed;
            if (!*answer) {
                lastMessage = store.commandMessage();
                continue;
            }
            skipped = waitUntil(
                [&] {
                    titles = windowTitles(*tree, row.browser).join(u'|');
                    return titles.contains(QRegularExpression(u"Tone Song \\d"_s));
                },
                20000);
            // The store lets the skip settle on its clock before it takes another command.
            EXPECT_TRUE(waitUntil([&] {
                clock.advance(MediaControlsStore::skipSettle);
                return !store.commandInFlight();
            }));
            lastMessage = store.commandMessage();
        }
        EXPECT_TRUE(skipped) << "the page's own button was pressed " << pressed << " times; windows: " << titles.toStdString()
                             << "; message: " << lastMessage.toStdString();
        if (pressed > 1)
            std::cerr << row.program.toStdString() << " took the press at try " << pressed << "\n";
        EXPECT_TRUE(lastMessage.isEmpty()) << lastMessage.toStdString();
    }
}
