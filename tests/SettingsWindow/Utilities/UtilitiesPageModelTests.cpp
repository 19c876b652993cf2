#include "NotchOverlayViewModel.h"
#include "IslandSectionsGroupModel.h"
#include "UtilitiesPageModel.h"

#include "RecordingIslandStores.h"

#include "DefaultsStore.h"
#include "FakeSleepInhibitor.h"
#include "IslandSectionDefinition.h"
#include "ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QSet<QString> owners(const IslandRuntime &runtime)
{
    return runtime.visibleOwners();
}

struct PageTest : testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{defaults};
    FocusAwakeStore utilities{scheduler, inhibitor};
    IslandRuntime runtime{preferences, utilities};
    Recording::AllStores all;

    PageTest() { runtime.setStores(all.stores()); }

    std::unique_ptr<UtilitiesPageModel> page()
    {
        auto model = std::make_unique<UtilitiesPageModel>();
        model->setRuntime(&runtime);
        model->setUtilities(&utilities);
        return model;
    }
};

} // namespace

TEST(UtilitiesPageGradients, everySectionAndUnknownIdentifiers)
{
    using N = BadgeGradients::Name;
    const struct {
        const char *id;
        N gradient;
    } rows[] = {
        {"battery-details", N::green},     {"system-monitor", N::blue},     {"fan-monitor", N::teal},
        {"media-controls", N::pink},       {"calendar", N::red},            {"weather", N::blue},
        {"reminders", N::orange},          {"quick-notes", N::yellow},      {"shortcuts", N::purple},
        {"network-monitor", N::cyan},      {"screenshot", N::red},          {"screen-recorder", N::red},
        {"audio-control", N::pink},        {"color-picker", N::amber},      {"call-detection", N::emerald},
        {"salah-reminder", N::indigo},     {"brightness-control", N::amber}, {"ai-token-tracker", N::purple},
        {"everyday", N::orange},           {"developer-tools", N::slate},   {"clipboard-shelf", N::blue},
        {"break-room", N::pink},           {"devices", N::slate},           {"daily-tools", N::blue},
        // Page-only identifiers and anything unknown fall back to blue.
        {"resting-island", N::blue},       {"main-section-tools", N::blue}, {"island-sections", N::blue},
        {"", N::blue},                     {"Calendar", N::blue},           {"no-such-section", N::blue},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(UtilitiesPageModel::gradientNameForSection(QString::fromLatin1(row.id)), row.gradient);
        EXPECT_EQ(UtilitiesPageModel::gradientForSection(QString::fromLatin1(row.id)),
                  BadgeGradients::toVariantList(BadgeGradients::colors(row.gradient)));
    }
}

TEST(UtilitiesPageGradients, coversTheWholeCatalogue)
{
    // Every catalogue section has a row of its own: a new section must get its colour chosen.
    const QStringList catalogue = IslandSectionDefinition::catalogueIDs();
    ASSERT_EQ(catalogue.size(), 24);
    int blues = 0;
    for (const QString &id : catalogue) {
        if (UtilitiesPageModel::gradientNameForSection(id) == BadgeGradients::Name::blue)
            ++blues;
    }
    EXPECT_EQ(blues, 4) << "system-monitor, weather, clipboard-shelf and daily-tools are the blue ones";
}

TEST(UtilitiesPageGroups, fixedOrderWithCaptions)
{
    const QList<UtilitiesPageModel::Group> &groups = UtilitiesPageModel::groups();
    QStringList ids;
    for (const auto &group : groups)
        ids << group.id;
    EXPECT_EQ(ids, (QStringList{u"resting-island"_s, u"main-section-tools"_s, u"island-sections"_s, u"everyday"_s,
                                u"system-monitor"_s, u"battery-details"_s, u"fan-monitor"_s,
                                u"media-controls"_s, u"clipboard-shelf"_s, u"calendar"_s, u"weather"_s,
                                u"quick-notes"_s, u"reminders"_s, u"shortcuts"_s, u"network-monitor"_s,
                                u"screen-recorder"_s, u"audio-control"_s, u"call-detection"_s,
                                u"brightness-control"_s, u"ai-token-tracker"_s}));
    // Only the first three and the last three carry a caption.
    for (const auto &group : groups) {
        SCOPED_TRACE(group.id.toStdString());
        const bool captioned = QStringList{u"resting-island"_s, u"main-section-tools"_s, u"island-sections"_s,
                                           u"call-detection"_s, u"brightness-control"_s, u"ai-token-tracker"_s}
                                   .contains(group.id);
        EXPECT_EQ(!group.caption.isEmpty(), captioned);
        EXPECT_FALSE(group.title.isEmpty());
    }
}

TEST(UtilitiesPageText, notchWeatherSubtitle)
{
    const struct {
        bool enabled;
        const char *status;
        QString expected;
    } rows[] = {
        {false, "", u"Animated conditions from your location, drawn on the notch edge."_s},
        {false, "Rain · Lisbon", u"Animated conditions from your location, drawn on the notch edge."_s},
        {true, "", u"Finding the weather at your location\u2026"_s},
        {true, "Rain · Lisbon", u"Rain · Lisbon"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(UtilitiesPageModel::notchWeatherSubtitle(row.enabled, QString::fromUtf8(row.status)), row.expected);
    }
}

TEST(UtilitiesPageRows, restingIslandIndicatorsOnlyWhileShown)
{
    EXPECT_EQ(UtilitiesPageModel::restingIslandRows(false),
              (QStringList{u"showRestingIsland"_s, u"notificationLight"_s, u"continuousGlow"_s, u"notchWeather"_s}));
    EXPECT_EQ(UtilitiesPageModel::restingIslandRows(true),
              (QStringList{u"showRestingIsland"_s, u"battery"_s, u"clock"_s, u"salahNotch"_s, u"salahQaza"_s,
                           u"notificationLight"_s, u"continuousGlow"_s, u"notchWeather"_s}));
    // Where the notch cannot show the island at rest, switches that would show nothing give way
    // to one line why, whatever the stored switch says.
    for (const bool shown : {false, true})
        EXPECT_EQ(UtilitiesPageModel::restingIslandRows(shown, false),
                  (QStringList{u"noCameraHousing"_s, u"notificationLight"_s, u"continuousGlow"_s, u"notchWeather"_s}));
}

TEST(UtilitiesPageRows, switchesFollowTheNotchsOwnRule)
{
    // No screen here has a camera housing (every screen on Linux): the pill rests above the edge
    // unless the weather rim holds it in view, and then the island and its switches show.
    EXPECT_FALSE(UtilitiesPageModel::anyScreenHasCameraHousing());
    UtilitiesPageModel page;
    ASSERT_FALSE(page.hasCameraHousing());
    for (const bool weather : {false, true}) {
        SCOPED_TRACE(weather);
        EXPECT_EQ(page.restingIslandShowsAtRest(weather), NotchOverlayViewModel::restingIslandShowsAtRest(false, weather));
        EXPECT_EQ(page.restingIslandShowsAtRest(weather), weather);
        const QStringList rows = UtilitiesPageModel::restingIslandRows(true, page.restingIslandShowsAtRest(weather));
        EXPECT_EQ(rows.contains(u"noCameraHousing"_s), !weather);
        EXPECT_EQ(rows.contains(u"battery"_s), weather);
    }
    // The line names the switch that brings the island into view.
    EXPECT_TRUE(UtilitiesPageModel::noCameraHousingNote().contains(u"Weather around the notch"_s));
}

TEST_F(PageTest, ownerSetsFollowThePage)
{
    const struct {
        const char *tag;
        bool islandOpen;
        QSet<QString> whileShown;
        QSet<QString> afterLeaving;
    } rows[] = {
        {"island open too", true, {u"island"_s, u"settings"_s}, {u"island"_s}},
        {"island closed", false, {u"settings"_s}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        runtime.setVisible(row.islandOpen, IslandRuntime::islandOwner);
        auto model = page();
        EXPECT_TRUE(owners(runtime).isEmpty() == !row.islandOpen) << "a page not yet shown registers nothing";
        model->setShown(true);
        model->setShown(true);
        EXPECT_EQ(owners(runtime), row.whileShown);
        QSignalSpy changed(&runtime, &IslandRuntime::visibleOwnersChanged);
        model->setShown(false);
        EXPECT_EQ(owners(runtime), row.afterLeaving);
        EXPECT_EQ(changed.count(), 1);
        runtime.setVisible(false, IslandRuntime::islandOwner);
    }
}

TEST_F(PageTest, leavingWithTheIslandClosedStopsSamplingAtOnce)
{
    preferences.setEnabledIDs({u"system-monitor"_s, u"network-monitor"_s});
    auto model = page();
    model->setShown(true);
    all.log->clear();
    model->setShown(false);
    EXPECT_TRUE(all.log->contains(u"systemMonitor.stop"_s)) << all.log->join(u", "_s).toStdString();
    EXPECT_TRUE(all.log->contains(u"network.stop"_s)) << all.log->join(u", "_s).toStdString();
}

TEST_F(PageTest, aPageDestroyedOnScreenUnregisters)
{
    runtime.setVisible(true, IslandRuntime::islandOwner);
    {
        auto model = page();
        model->setShown(true);
        EXPECT_EQ(owners(runtime), (QSet<QString>{u"island"_s, u"settings"_s}));
    }
    EXPECT_EQ(owners(runtime), QSet<QString>{u"island"_s});
}

TEST_F(PageTest, focusTimerUsesTheLengthChosenOnThisPage)
{
    auto first = page();
    EXPECT_EQ(first->selectedMinutes(), 25);
    first->setSelectedMinutes(50);
    first->startOrStopFocusTimer();
    EXPECT_TRUE(utilities.isTimerRunning());
    EXPECT_EQ(utilities.remainingSeconds(), 3000);
    EXPECT_EQ(utilities.timerText(), u"50:00"_s);

    // A new page starts at 25 even while a 50-minute countdown runs.
    auto second = page();
    EXPECT_EQ(second->selectedMinutes(), 25);

    second->startOrStopFocusTimer();
    EXPECT_FALSE(utilities.isTimerRunning());
    EXPECT_EQ(utilities.timerText(), u"00:00"_s);

    second->startOrStopFocusTimer();
    EXPECT_EQ(utilities.remainingSeconds(), 25 * 60);
}

// Before a start the focus timer reads the length picked on the page, not "00:00".
TEST(UtilitiesPageText, focusTimerShowsThePickedLengthUntilItRuns)
{
    EXPECT_EQ(UtilitiesPageModel::focusTimerText(false, false, u"00:00"_s, 25), u"25:00"_s);
    EXPECT_EQ(UtilitiesPageModel::focusTimerText(false, false, u"00:00"_s, 50), u"50:00"_s);
    EXPECT_EQ(UtilitiesPageModel::focusTimerText(true, false, u"24:59"_s, 25), u"24:59"_s);
    EXPECT_EQ(UtilitiesPageModel::focusTimerText(false, true, u"12:30"_s, 50), u"12:30"_s);
}

// A move moves one row and a switch or a pin changes one, so the button pressed keeps its row; the
// chips follow the quick tools the same way.
TEST_F(PageTest, sectionRowsAndQuickToolChipsChangeInPlace)
{
    IslandSectionsGroupModel group;
    group.bind(&preferences);
    const QStringList order = preferences.sectionOrder();
    ASSERT_EQ(group.sections()->count(), order.size());
    EXPECT_FALSE(group.sections()->value(0, u"canMoveUp"_s).toBool());
    EXPECT_FALSE(group.sections()->value(order.size() - 1, u"canMoveDown"_s).toBool());
    EXPECT_FALSE(group.sections()->value(order.size() - 1, u"dividerAfter"_s).toBool());
    QSignalSpy moved(group.sections(), &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(group.sections(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(group.sections(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(group.sections(), &QAbstractItemModel::dataChanged);

    preferences.move(order[3], 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(group.sections()->value(4, u"sectionId"_s).toString(), order[3]);
    changed.clear();
    preferences.setEnabled(!preferences.isEnabled(order[6]), order[6]);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 6);
    EXPECT_EQ(group.sections()->value(6, u"isOn"_s).toBool(), preferences.isEnabled(order[6]));
    EXPECT_EQ(removed.count() + reset.count(), 0);

    const QStringList tools = preferences.homeToolIDs();
    ASSERT_GE(tools.size(), 2);
    EXPECT_EQ(group.quickTools()->count(), tools.size());
    QSignalSpy chipsMoved(group.quickTools(), &QAbstractItemModel::rowsMoved);
    QSignalSpy chipsReset(group.quickTools(), &QAbstractItemModel::modelReset);
    preferences.moveHomeTool(tools[0], 1);
    EXPECT_EQ(chipsMoved.count(), 1);
    EXPECT_EQ(chipsReset.count(), 0);
    EXPECT_EQ(group.quickTools()->value(1, u"sectionId"_s).toString(), tools[0]);
    EXPECT_FALSE(group.quickTools()->value(0, u"canMoveLeft"_s).toBool());
    EXPECT_TRUE(group.sections()->value(group.sections()->indexOfKey(tools[0]), u"isPinned"_s).toBool());
}
