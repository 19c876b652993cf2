#include "CallDetectionStore.h"
#include "FakeCallProbe.h"

#include "DefaultsStore.h"
#include "FakeSleepInhibitor.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

struct CallPanel : testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{defaults};
    FocusAwakeStore utilities{scheduler, inhibitor};
    IslandRuntime runtime{preferences, utilities};
    FakeCallProbe probe;
    std::unique_ptr<CallDetectionStore> store;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    CallPanel()
    {
        defaults.setBool(CallDetectionStore::enabledKey, false);
        store = std::make_unique<CallDetectionStore>(
            CallDetectionStore::Services{scheduler, defaults, probe, nullptr, {}, {}, {}, {}});
        CallDetectionStore::setShared(store.get());
        IslandRuntime::setShared(&runtime);
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Calls/IslandCallView.qml"_s));
        root.reset(component.create());
        EXPECT_TRUE(root) << qPrintable(component.errorString());
    }
    ~CallPanel() override
    {
        root.reset();
        IslandRuntime::setShared(nullptr);
        CallDetectionStore::setShared(nullptr);
    }
    QQuickItem *item(const char *name) { return findItem(qobject_cast<QQuickItem *>(root.get()), QString::fromUtf8(name)); }
    QString text(const char *name)
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : u"<missing>"_s;
    }
    bool visible(const char *name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    void click(const char *name)
    {
        QQuickItem *found = item(name);
        ASSERT_TRUE(found) << name;
        QMetaObject::invokeMethod(found, "clicked");
    }
};

} // namespace

TEST_F(CallPanel, TheTestCallShowsTheCallerAndEndsFromTheEndPill)
{
    ASSERT_TRUE(root);
    EXPECT_TRUE(visible("testCallButton"));
    EXPECT_TRUE(visible("autoPauseSwitch"));
    EXPECT_EQ(text("monitoringText"), u"Monitoring Default microphone for Zoom, Teams, Meet & WhatsApp calls"_s);
    click("testCallButton");
    ASSERT_TRUE(store->isCallActive());
    EXPECT_EQ(text("callerName"), u"Jane Doe"_s);
    EXPECT_EQ(text("subtitle"), u"Test Call · 00:00 · Simulated audio"_s);
    EXPECT_FALSE(visible("autoPauseSwitch")) << "the switches hide during a call";
    clock.advance(3661s);
    EXPECT_EQ(text("subtitle"), u"Test Call · 1:01:01 · Simulated audio"_s);
    click("endPill");
    EXPECT_FALSE(store->isCallActive());
    EXPECT_TRUE(visible("testCallButton"));
}

TEST_F(CallPanel, MuteAndMusicPillsActOnTheStoreAndTheIsland)
{
    ASSERT_TRUE(root);
    click("testCallButton");
    EXPECT_EQ(item("mutePill")->property("label").toString(), u"Mute"_s);
    EXPECT_EQ(item("muteIcon")->property("muted").toBool(), false);
    click("mutePill");
    EXPECT_EQ(probe.muteWrites, QList<bool>{true});
    EXPECT_EQ(item("mutePill")->property("label").toString(), u"Unmute"_s);
    runtime.setShowingGallery(true);
    click("musicPill");
    EXPECT_EQ(runtime.selectedSectionText(), u"media-controls"_s);
    EXPECT_FALSE(runtime.showingGallery());
    EXPECT_TRUE(store->isCallActive()) << "the call goes on";
}

TEST_F(CallPanel, TheSwitchesWriteTheMediaKeys)
{
    ASSERT_TRUE(root);
    QQuickItem *resume = item("autoResumeSwitchToggle");
    ASSERT_TRUE(resume);
    EXPECT_FALSE(resume->property("checked").toBool());
    QMetaObject::invokeMethod(resume, "toggle");
    QMetaObject::invokeMethod(resume, "toggled");
    EXPECT_EQ(defaults.boolean(CallDetectionStore::autoResumeKey), std::optional<bool>(true));
    EXPECT_TRUE(resume->property("checked").toBool()) << "the switch follows the stored value";
    QQuickItem *pause = item("autoPauseSwitchToggle");
    ASSERT_TRUE(pause);
    EXPECT_TRUE(pause->property("checked").toBool());
}

// A recording Chromium that shares no page: the panel says why the meeting's details and its own
// leave button are out of reach, and how to turn them on.
TEST_F(CallPanel, SaysWhenARecordingChromiumSharesNoPage)
{
    ASSERT_TRUE(root);
    const QString chromium = u"org.chromium.Chromium"_s;
    probe.snapshot.inputs = QList{CallInputDevice{u"Headset"_s, 1, true}};
    probe.snapshot.runningAppIds = {chromium};
    probe.snapshot.recordingAppIds = {chromium};
    probe.snapshot.browsersWithoutPages = {chromium};
    store->startMonitoring();
    ASSERT_TRUE(store->isCallActive());
    EXPECT_TRUE(visible("pagesMessage"));
    EXPECT_EQ(text("pagesMessage"), CallDetectionStore::pagesMessageFor(chromium));
    EXPECT_TRUE(text("pagesMessage").contains(u"--force-renderer-accessibility"_s));

    probe.snapshot = CallSnapshot{};
    clock.advance(CallDetectionStore::pollInterval);
    EXPECT_FALSE(store->isCallActive());
    EXPECT_FALSE(visible("pagesMessage"));
    EXPECT_TRUE(store->pagesMessage().isEmpty());
}
