#include "IslandRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QStringList catalogue = IslandSectionDefinition::catalogueIDs();

QSet<QString> allBut(const QStringList &removed)
{
    QSet<QString> ids(catalogue.begin(), catalogue.end());
    for (const QString &id : removed)
        ids.remove(id);
    return ids;
}

struct IslandRuntimeTest : testing::Test, IslandRig {
    QStringList calls() { return std::exchange(*all.log, {}); }
};

const QStringList launchPart{u"reminders.ensureRunning"_s, u"salah.ensureRunning"_s};

} // namespace

TEST_F(IslandRuntimeTest, synchronizeTable)
{
    struct Row {
        const char *tag;
        QSet<QString> enabled;
        QSet<QString> owners;
        QStringList calls;
    } rows[] = {
        {"launch: everything on, nobody shows the island", allBut({}), {},
         launchPart + QStringList{u"systemMonitor.stop"_s, u"network.stop"_s, u"media.start"_s, u"clipboard.start"_s}},
        {"island shown with everything on", allBut({}), {u"island"_s},
         launchPart + QStringList{u"systemMonitor.start"_s, u"network.start"_s, u"media.start"_s, u"clipboard.start"_s,
                                  u"calendar.refreshCalendar"_s, u"weather.refreshWeatherIfStale"_s,
                                  u"audio.refresh"_s}},
        {"settings page alone counts as shown", {u"battery-details"_s}, {u"settings"_s},
         launchPart + QStringList{u"systemMonitor.start"_s, u"network.stop"_s, u"media.stop"_s, u"clipboard.stop"_s,
                                  u"ambientSound.stop"_s, u"recorder.stopRecording"_s}},
        {"fan monitor alone starts sampling", {u"fan-monitor"_s, u"everyday"_s, u"break-room"_s, u"screen-recorder"_s},
         {u"island"_s},
         launchPart + QStringList{u"systemMonitor.start"_s, u"network.stop"_s, u"media.stop"_s, u"clipboard.stop"_s}},
        {"nothing on, island shown: everything stops, nothing refreshes", {}, {u"island"_s},
         launchPart + QStringList{u"systemMonitor.stop"_s, u"network.stop"_s, u"media.stop"_s, u"clipboard.stop"_s,
                                  u"ambientSound.stop"_s, u"recorder.stopRecording"_s}},
        {"devices alone refreshes audio while shown",
         {u"devices"_s, u"everyday"_s, u"break-room"_s, u"screen-recorder"_s}, {u"island"_s},
         launchPart + QStringList{u"systemMonitor.stop"_s, u"network.stop"_s, u"media.stop"_s, u"clipboard.stop"_s,
                                  u"audio.refresh"_s}},
        {"calendar and weather refresh only while shown",
         {u"calendar"_s, u"weather"_s, u"everyday"_s, u"break-room"_s, u"screen-recorder"_s}, {},
         launchPart + QStringList{u"systemMonitor.stop"_s, u"network.stop"_s, u"media.stop"_s, u"clipboard.stop"_s}},
        {"media and clipboard follow their switches without an owner",
         {u"media-controls"_s, u"clipboard-shelf"_s, u"everyday"_s, u"break-room"_s, u"screen-recorder"_s}, {},
         launchPart + QStringList{u"systemMonitor.stop"_s, u"network.stop"_s, u"media.start"_s, u"clipboard.start"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        preferences.setEnabledIDs(row.enabled);
        for (const QString &owner : row.owners)
            runtime.setVisible(true, owner);
        calls();
        runtime.synchronize();
        EXPECT_EQ(calls(), row.calls);
        for (const QString &owner : row.owners)
            runtime.setVisible(false, owner);
    }
}

TEST_F(IslandRuntimeTest, absentStoresAreSkipped)
{
    IslandStores some;
    some.media = &all.media;
    runtime.setStores(some);
    runtime.setVisible(true, u"island"_s);
    EXPECT_EQ(calls(), QStringList{u"media.start"_s});

    IslandStores weatherOnly;
    weatherOnly.weather = &all.weather;
    runtime.setStores(weatherOnly);
    runtime.synchronize();
    EXPECT_EQ(calls(), QStringList{u"weather.refreshWeatherIfStale"_s}) << "the calendar's absence skips only the calendar";
}

TEST_F(IslandRuntimeTest, aDestroyedStoreCountsAsAbsent)
{
    IslandStores stores;
    auto network = std::make_unique<Recording::Network>(all.log);
    stores.network = network.get();
    runtime.setStores(stores);
    network.reset();
    runtime.setVisible(true, u"island"_s);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(IslandRuntimeTest, ownersDecideVisibilityAndEveryChangeNotifiesAndSynchronizes)
{
    QSignalSpy owners(&runtime, &IslandRuntime::visibleOwnersChanged);
    runtime.setVisible(true, u"island"_s);
    runtime.setVisible(true, u"settings"_s);
    EXPECT_EQ(runtime.visibleOwnerList(), (QStringList{u"island"_s, u"settings"_s}));
    calls();
    // Removing one owner leaves the island visible: sampling keeps running.
    runtime.setVisible(false, u"island"_s);
    EXPECT_TRUE(runtime.isVisible());
    EXPECT_TRUE(calls().contains(u"systemMonitor.start"_s));
    // Adding an owner already there changes nothing but still notifies and synchronises.
    runtime.setVisible(true, u"settings"_s);
    EXPECT_EQ(owners.count(), 4);
    EXPECT_FALSE(calls().isEmpty());
    // Removing an absent owner too.
    runtime.setVisible(false, u"island"_s);
    EXPECT_EQ(owners.count(), 5);
    EXPECT_FALSE(calls().isEmpty());
    runtime.setVisible(false, u"settings"_s);
    EXPECT_FALSE(runtime.isVisible());
    EXPECT_TRUE(calls().contains(u"systemMonitor.stop"_s));
}

TEST_F(IslandRuntimeTest, switchingASectionSynchronizesAtOnce)
{
    calls();
    preferences.setEnabled(false, u"media-controls"_s);
    EXPECT_TRUE(calls().contains(u"media.stop"_s)) << "media stops while the island is closed";
    preferences.setEnabled(true, u"media-controls"_s);
    EXPECT_TRUE(calls().contains(u"media.start"_s));
    // Switching on a section that is already on still synchronises.
    preferences.setEnabled(true, u"media-controls"_s);
    EXPECT_TRUE(calls().contains(u"media.start"_s));
}

TEST_F(IslandRuntimeTest, switchingOffEverydayEndsTheCountdownAndKeepAwake)
{
    utilities.startFocusTimer(25);
    utilities.setKeepAwake(true);
    preferences.setEnabled(false, u"everyday"_s);
    EXPECT_FALSE(utilities.isTimerRunning());
    EXPECT_EQ(utilities.remainingSeconds(), 0);
    EXPECT_FALSE(utilities.keepAwake());
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(IslandRuntimeTest, switchingOnEverydayStartsNothing)
{
    preferences.setEnabled(false, u"everyday"_s);
    preferences.setEnabled(true, u"everyday"_s);
    EXPECT_FALSE(utilities.keepAwake());
    EXPECT_FALSE(utilities.isTimerRunning());
    EXPECT_TRUE(inhibitor.reasons.isEmpty());
}

TEST_F(IslandRuntimeTest, aSwitchedOffSelectionReturnsToTheMainSection)
{
    runtime.setSelectedSection(u"weather"_s);
    QSignalSpy spy(&runtime, &IslandRuntime::selectedSectionChanged);
    preferences.setEnabled(false, u"calendar"_s);
    EXPECT_EQ(runtime.selectedSection(), u"weather"_s);
    preferences.setEnabled(false, u"weather"_s);
    EXPECT_EQ(runtime.selectedSection(), std::nullopt);
    EXPECT_EQ(spy.count(), 1);
    // A selection outside the catalogue is not enabled either.
    runtime.setSelectedSection(u"ghost"_s);
    runtime.synchronize();
    EXPECT_EQ(runtime.selectedSection(), std::nullopt);
}

TEST_F(IslandRuntimeTest, audioRefreshesOncePerSynchronizationWithBothAudioSectionsOn)
{
    runtime.setVisible(true, u"island"_s);
    EXPECT_EQ(calls().count(u"audio.refresh"_s), 1);
}

TEST_F(IslandRuntimeTest, assignmentsNotifyOnlyOnChange)
{
    QSignalSpy selected(&runtime, &IslandRuntime::selectedSectionChanged);
    QSignalSpy gallery(&runtime, &IslandRuntime::showingGalleryChanged);
    QSignalSpy pinned(&runtime, &IslandRuntime::pinnedChanged);
    runtime.setSelectedSectionText(u"weather"_s);
    runtime.setSelectedSection(u"weather"_s);
    runtime.setSelectedSectionText(QString());
    runtime.setSelectedSection(std::nullopt);
    runtime.setShowingGallery(true);
    runtime.setShowingGallery(true);
    runtime.setPinned(false);
    runtime.setPinned(true);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(gallery.count(), 1);
    EXPECT_EQ(pinned.count(), 1);
    EXPECT_FALSE(runtime.hasSelectedSection());
}
