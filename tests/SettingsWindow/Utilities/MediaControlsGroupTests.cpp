#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "FakeMediaPlaybackQueue.h"
#include "FakeNowPlayingSource.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace

// The media detection card sits in the media group under "Player Controls", only while detection is on.
TEST(MediaControlsGroup, showsTheDetectionCardOnlyWhileDetectionIsOn)
{
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeMediaPlaybackQueue backend;
    FakeHttpClient http;
    FakeNowPlayingSource activity;
    MediaControlsStore store{MediaControlsStore::Services{scheduler, defaults, backend, http, [] { return true; }, &activity}};
    MediaControlsStore::setShared(&store);
    store.setEnabled(true);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/MediaControlsGroup.qml"_s));
    std::unique_ptr<QQuickItem> group(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(group) << qPrintable(component.errorString());
    group->setWidth(520);

    QQuickItem *card = findNamed(group.get(), u"mediaControlsCard"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->property("store").value<QObject *>(), &store);
    QQuickItem *toggle = findNamed(group.get(), u"playerControlsToggle"_s);
    EXPECT_GT(card->mapToItem(group.get(), QPointF(0, 0)).y(), toggle->mapToItem(group.get(), QPointF(0, 0)).y())
        << "the card follows the Player Controls row";
    EXPECT_NE(findNamed(card, u"refreshButton"_s), nullptr);

    EXPECT_GT(card->implicitHeight(), 100) << "switch, source row, track and transport";

    store.setEnabled(false);
    EXPECT_FALSE(card->isVisible());
    store.setEnabled(true);
    EXPECT_TRUE(card->isVisible());

    group.reset();
    MediaControlsStore::setShared(nullptr);
}
