#include "IslandSystemAdapters.h"

#include "DefaultsStore.h"
#include "FakeDesktopTopArea.h"
#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakePowerSourceReader.h"
#include "HwmonFanSource.h"
#include "ManualClock.h"
#include "RestingIslandPreferences.h"
#include "Scheduler.h"
#include "SystemMonitorStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The island reads the monitor's readings and the resting island's switches through one adapter
// over two stores; a switch changed in the settings reaches the island as changed readings.
TEST(SystemMonitorIslandSource, readsTheRestingSwitchesFromTheirPreferencesAndHealthAsShown)
{
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeHostStatistics host;
    FakePowerSourceReader power;
    power.sources = {{{u"Current Capacity"_s, 50}, {u"Max Capacity"_s, 100},
                      {u"Power Source State"_s, u"Battery Power"_s}, {u"BatteryHealth"_s, u"Poor"_s}}};
    FakeHardwareInfoSource hardware;
    QTemporaryDir empty;  // no fans, no power supplies
    HwmonFanSource fans(empty.path().toStdString());
    SystemMonitorStore monitor(scheduler, {host, power, hardware, fans, empty.path()});
    defaults.setBool(RestingIslandPreferences::kShowTimeInRestingIsland, false);
    RestingIslandPreferences resting(scheduler, defaults);
    FakeDesktopTopArea topArea;
    SystemMonitorIslandSource source(monitor, resting, topArea);

    EXPECT_EQ(source.batteryHealth(), u"Service recommended"_s);
    EXPECT_TRUE(source.showRestingIsland());
    EXPECT_TRUE(source.showBatteryInRestingIsland());
    EXPECT_FALSE(source.showTimeInRestingIsland());

    QSignalSpy readings(&source, &IslandSystemMonitorSource::readingsChanged);
    resting.setShowRestingIsland(false);
    EXPECT_FALSE(source.showRestingIsland());
    EXPECT_EQ(readings.count(), 1);
    resting.setShowBatteryInRestingIsland(false);
    EXPECT_FALSE(source.showBatteryInRestingIsland());
    EXPECT_EQ(readings.count(), 2);
    resting.setShowTimeInRestingIsland(true);
    EXPECT_TRUE(source.showTimeInRestingIsland());
    EXPECT_EQ(readings.count(), 3);

    // Under a top panel that shows the time (GNOME's top bar) the resting island does not repeat
    // it; with that panel hidden by a full-screen window it shows the time again.
    topArea.setTopPanelShowsClock(true);
    EXPECT_FALSE(source.showTimeInRestingIsland());
    EXPECT_EQ(readings.count(), 4);
    topArea.setTopPanelHidden(true);
    EXPECT_TRUE(source.showTimeInRestingIsland());
    EXPECT_EQ(readings.count(), 5);
    resting.setShowTimeInRestingIsland(false);
    EXPECT_FALSE(source.showTimeInRestingIsland());
}
