#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "FakeMediaPlaybackQueue.h"
#include "FakeNowPlayingSource.h"
#include "ManualClock.h"
#include "MediaControlsCardModel.h"
#include "MediaControlsStore.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

struct MediaCard : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeMediaPlaybackQueue backend;
    FakeHttpClient http;
    FakeNowPlayingSource activity;
    MediaControlsStore store{MediaControlsStore::Services{scheduler, defaults, backend, http, [] { return true; }, &activity}};

    void showing(const QList<MediaSnapshot> &snapshots)
    {
        store.startMonitoring();
        backend.answerLastDiscovery(snapshots);
    }
    static MediaSnapshot playing(bool previous, bool next)
    {
        MediaSnapshot snapshot;
        snapshot.available = true;
        snapshot.playing = true;
        snapshot.title = u"Blue in Green"_s;
        snapshot.supportsPrevious = previous;
        snapshot.supportsNext = next;
        return snapshot;
    }
};

} // namespace

// A skip the source cannot do is never disabled here: pressing it explains why.
TEST_F(MediaCard, skipsSendOrExplain)
{
    struct Row {
        bool previous, next;
        const char *pressed;
        const char *sent;  // empty: nothing sent
        QString message;
    };
    const Row rows[] = {
        {true, true, "previous", "previous track", {}},
        {false, true, "previous", "", MediaControlsCardModel::noPreviousMessage()},
        {true, true, "next", "next track", {}},
        {true, false, "next", "", MediaControlsCardModel::noNextMessage()},
        {false, false, "playpause", "playpause", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pressed);
        FakeMediaPlaybackQueue backend;
        MediaControlsStore store{MediaControlsStore::Services{scheduler, defaults, backend, http, [] { return true; }, &activity}};
        store.startMonitoring();
        backend.answerLastDiscovery({playing(row.previous, row.next)});
        MediaControlsCardModel card;
        card.setStore(&store);
        const auto before = backend.sends.size();
        const QString pressed = QLatin1String(row.pressed);
        if (pressed == u"previous"_s)
            card.previous();
        else if (pressed == u"next"_s)
            card.next();
        else
            card.playPause();
        if (*row.sent) {
            ASSERT_EQ(backend.sends.size(), before + 1);
            EXPECT_EQ(backend.sends.last().command.command, QLatin1String(row.sent));
            backend.answerSend(backend.sends.size() - 1, true);
        } else {
            EXPECT_EQ(backend.sends.size(), before);
        }
        EXPECT_EQ(store.commandMessage(), row.message);
    }
}

TEST_F(MediaCard, trackLineFallsBackToTheStatus)
{
    showing({});
    MediaControlsCardModel card;
    card.setStore(&store);
    EXPECT_TRUE(store.trackTitle().isEmpty());
    EXPECT_EQ(card.trackLine(), u"Waiting for a media player. Start playback in an app or browser."_s);
    EXPECT_EQ(card.playSymbol(), u"play.fill"_s);
}

TEST_F(MediaCard, cardLoadsAndItsButtonsReachTheStore)
{
    showing({playing(false, true)});
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Media/MediaControlsCard.qml"_s));
    std::unique_ptr<QObject> card(component.createWithInitialProperties({{u"store"_s, QVariant::fromValue(&store)}}));
    ASSERT_TRUE(card) << qPrintable(component.errorString());
    EXPECT_EQ(card->findChild<QObject *>(u"trackLine"_s)->property("text"), u"Blue in Green"_s);
    QMetaObject::invokeMethod(card->findChild<QObject *>(u"previousButton"_s), "clicked");
    EXPECT_EQ(card->findChild<QObject *>(u"commandMessage"_s)->property("text"), MediaControlsCardModel::noPreviousMessage());

    store.setEnabled(false);
    EXPECT_FALSE(card->findChild<QQuickItem *>(u"detectionRows"_s)->isVisible());
}
