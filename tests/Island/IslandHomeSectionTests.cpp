#include "FakeNowPlaying.h"
#include "IslandHomeModel.h"
#include "IslandRig.h"
#include "IslandToolList.h"

#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "TestScreens.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QQuickItem *homeSectionItem(QObject *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

void click(QObject *root, const char *name)
{
    QQuickItem *button = homeSectionItem(root, name);
    ASSERT_TRUE(button) << name;
    QMetaObject::invokeMethod(button, "clicked");
}

// The main section over the rig's stores, with a media store the test drives.
struct HomeSectionTest : testing::Test, IslandRig {
    SharedIslandInstances shared{*this};
    IslandToolList tools{&runtime};
    FakeNowPlaying media;
    QQmlEngine engine;
    std::unique_ptr<QObject> view;
    IslandHomeModel *home = nullptr;

    void load()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/IslandHomeSection.qml"_s));
        view.reset(component.createWithInitialProperties({{u"tools"_s, QVariant::fromValue(&tools)}, {u"width"_s, 520}}));
        ASSERT_TRUE(view) << qPrintable(component.errorString());
        home = view->property("model").value<IslandHomeModel *>();
        ASSERT_TRUE(home);
        home->media()->setSources(&media, nullptr);
    }

    // The rows of the section that take room, by name.
    QStringList shownRows() const
    {
        QStringList rows;
        for (QQuickItem *row : homeSectionItem(view.get(), "homeRows")->childItems())
            if (row->isVisible())
                rows << row->objectName();
        return rows;
    }
};

} // namespace

TEST_F(HomeSectionTest, transportFollowsTheMediaStoreAndSendsItsCommands)
{
    ASSERT_NO_FATAL_FAILURE(load());
    struct Row {
        const char *tag;
        bool available, inFlight, previous, next;
        bool previousEnabled, playEnabled, nextEnabled;
    } rows[] = {
        {"a source with both skips", true, false, true, true, true, true, true},
        {"no previous-track control", true, false, false, true, false, true, true},
        {"no next-track control", true, false, true, false, true, true, false},
        {"media unavailable", false, false, true, true, false, false, false},
        {"a command in flight", true, true, true, true, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        media.available = row.available;
        media.inFlight = row.inFlight;
        media.previous = row.previous;
        media.nextControl = row.next;
        Q_EMIT media.changed();
        EXPECT_EQ(homeSectionItem(view.get(), "previousButton")->isEnabled(), row.previousEnabled);
        EXPECT_EQ(homeSectionItem(view.get(), "playButton")->isEnabled(), row.playEnabled);
        EXPECT_EQ(homeSectionItem(view.get(), "nextButton")->isEnabled(), row.nextEnabled);
    }

    media.available = true;
    media.inFlight = false;
    media.previous = media.nextControl = true;
    media.playing = true;
    media.track = u"Blue in Green"_s;
    media.source = u"Spotify"_s;
    Q_EMIT media.changed();
    EXPECT_EQ(homeSectionItem(view.get(), "mediaTitle")->property("text"), u"Blue in Green"_s);
    EXPECT_EQ(homeSectionItem(view.get(), "mediaSubtitle")->property("text"), u"Spotify"_s);
    EXPECT_EQ(homeSectionItem(view.get(), "playButton")->property("symbol"), u"pause.fill"_s);
    for (const char *button : {"previousButton", "playButton", "nextButton"})
        click(view.get(), button);
    EXPECT_EQ(media.sent, (QStringList{u"previous track"_s, u"playpause"_s, u"next track"_s}));

    // Without media the source line leads to the media section.
    media.available = false;
    Q_EMIT media.changed();
    EXPECT_EQ(homeSectionItem(view.get(), "mediaSubtitle")->property("text"), u"Open media controls"_s);
}

TEST_F(HomeSectionTest, skipMessagesAndFailedCommandsShowUnderTheMediaRow)
{
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_EQ(shownRows(), (QStringList{u"mediaAndSliders"_s, u"quickTools"_s}));

    media.previous = false;
    media.nextControl = false;
    home->media()->previous();
    EXPECT_TRUE(media.sent.isEmpty());
    EXPECT_EQ(homeSectionItem(view.get(), "commandMessage")->property("text"), u"This source has no previous-track control."_s);
    EXPECT_EQ(shownRows(), (QStringList{u"mediaAndSliders"_s, u"commandMessage"_s, u"quickTools"_s}));
    home->media()->next();
    EXPECT_EQ(homeSectionItem(view.get(), "commandMessage")->property("text"),
              u"This source has no next-track control. A long mix video may contain only one media item."_s);

    // The store clears its message: the row takes no room again.
    media.setCommandMessage({});
    EXPECT_EQ(shownRows(), (QStringList{u"mediaAndSliders"_s, u"quickTools"_s}));
}

TEST_F(HomeSectionTest, callBarShowsTheCallerAndMutesAndHangsUp)
{
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_FALSE(homeSectionItem(view.get(), "callBar")->isVisible());

    all.call.active = true;
    all.call.name = u"Jane Doe"_s;
    all.call.initials = u"JD"_s;
    all.call.appName = u"Zoom"_s;
    all.call.duration = u"00:42"_s;
    struct Row {
        const char *tag;
        const char *number;
        const char *line;
    } rows[] = {
        {"no number: one separator", "", "Zoom \u00B7 00:42"},
        {"a number joins with a second separator", "+1 555 0100", "Zoom \u00B7 00:42 \u00B7 +1 555 0100"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        all.call.number = QString::fromUtf8(row.number);
        all.call.announce();
        EXPECT_EQ(homeSectionItem(view.get(), "callerLine")->property("text").toString(), QString::fromUtf8(row.line));
    }
    EXPECT_TRUE(homeSectionItem(view.get(), "callBar")->isVisible());
    EXPECT_EQ(homeSectionItem(view.get(), "callerName")->property("text"), u"Jane Doe"_s);
    EXPECT_EQ(shownRows(), (QStringList{u"callBar"_s, u"mediaAndSliders"_s, u"quickTools"_s}));

    all.log->clear();
    EXPECT_EQ(homeSectionItem(view.get(), "muteButton")->property("help"), u"Mute Mic"_s);
    EXPECT_EQ(home->muteSymbol(), u"mic.fill"_s);
    click(view.get(), "muteButton");
    all.call.muted = true;
    all.call.announce();
    EXPECT_EQ(homeSectionItem(view.get(), "muteButton")->property("help"), u"Unmute Mic"_s);
    EXPECT_EQ(home->muteSymbol(), u"mic.slash.fill"_s);
    click(view.get(), "muteButton");
    EXPECT_EQ(homeSectionItem(view.get(), "endCallButton")->property("help"), u"Disconnect call"_s);
    click(view.get(), "endCallButton");
    EXPECT_EQ(*all.log, (QStringList{u"call.mute"_s, u"call.unmute"_s, u"call.disconnectCall"_s}));

    // An End that left the call going says why under the bar, as the calls panel does.
    all.call.hangUpText = u"This call could not be ended from here. End it in its window."_s;
    all.call.announce();
    EXPECT_EQ(homeSectionItem(view.get(), "callBarMessage")->property("text"), all.call.hangUpText);
    EXPECT_EQ(shownRows(), (QStringList{u"callBar"_s, u"callBarMessage"_s, u"mediaAndSliders"_s, u"quickTools"_s}));

    all.call.active = false;
    all.call.announce();
    EXPECT_FALSE(homeSectionItem(view.get(), "callBar")->isVisible());
}

TEST_F(HomeSectionTest, aDueReminderLeadsTheSectionUntilDismissed)
{
    ASSERT_NO_FATAL_FAILURE(load());
    reminderStore.record(u"Later"_s, clock.wallNow().addSecs(3600));
    EXPECT_FALSE(homeSectionItem(view.get(), "reminderAlert")->isVisible()) << "nothing is due yet";

    reminderStore.record(u"Stretch"_s, clock.wallNow());
    QQuickItem *alert = homeSectionItem(view.get(), "reminderAlert");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(shownRows().value(0), u"reminderAlert"_s);
    EXPECT_EQ(homeSectionItem(alert, "alertTitle")->property("text"), u"Stretch"_s);
    EXPECT_GT(alert->height(), 0);

    click(alert, "dismissButton");
    EXPECT_EQ(reminderStore.items().size(), 1) << "dismissing removes the reminder from the stored list";
    EXPECT_FALSE(alert->isVisible());

    clock.advance(1h);
    EXPECT_TRUE(alert->isVisible()) << "the later reminder falls due in its turn";
    EXPECT_EQ(homeSectionItem(alert, "alertTitle")->property("text"), u"Later"_s);
}

// Without a reminder store (an application part not wired) the card is not even loaded.
TEST_F(HomeSectionTest, noReminderStoreNoCard)
{
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_FALSE(home->reminderAlertUrl().isEmpty());
    IslandStores stores = all.stores();
    stores.reminders = nullptr;
    runtime.setStores(stores);
    EXPECT_TRUE(home->reminderAlertUrl().isEmpty());
    EXPECT_FALSE(homeSectionItem(view.get(), "reminderAlert")->isVisible());
    EXPECT_EQ(homeSectionItem(view.get(), "reminderAlert")->property("item").value<QObject *>(), nullptr);
}

namespace {

struct IslandReminderViewTest : testing::Test, IslandRigOn<NotchWindowRig> {
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    SharedIslandInstances shared{*this};
};

} // namespace

// With a section open, the card of a due reminder sits above the section's panel.
TEST_F(IslandReminderViewTest, aDueReminderShowsAboveTheOpenSection)
{
    screens.setScreens({notchedScreen()});
    preferences.setEnabled(true, u"media-controls"_s);
    runtime.setSelectedSection(u"media-controls"_s);
    reminderStore.record(u"Stand-up"_s, clock.wallNow());
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/UtilityIslandView.qml"_s));
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{u"controller"_s, QVariant::fromValue(&overlay)}}));
    ASSERT_TRUE(view) << qPrintable(component.errorString());
    auto *item = qobject_cast<QQuickItem *>(view.get());
    item->setSize({520, 600});

    QQuickItem *content = homeSectionItem(view.get(), "sectionContent");
    ASSERT_TRUE(content);
    QQuickItem *alert = homeSectionItem(content, "reminderAlert");
    QQuickItem *panel = homeSectionItem(content, "sectionPanel");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(homeSectionItem(alert, "alertTitle")->property("text"), u"Stand-up"_s);
    const qreal alertBottom = alert->mapToScene({0, alert->height()}).y();
    EXPECT_LE(alertBottom, panel->mapToScene({0, 0}).y());
    EXPECT_EQ(alert->mapToScene({0, 0}).x(), panel->mapToScene({0, 0}).x()) << "both inside the 18-point margins";

    click(alert, "dismissButton");
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(reminderStore.items().isEmpty());
}
