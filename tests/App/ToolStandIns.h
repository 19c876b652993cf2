#pragma once

#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakeHwmonFans.h"
#include "FakePowerSourceReader.h"
#include "FakeProcessRunner.h"
#include "FakeSleepInhibitor.h"
#include "FanModeControl.h"
#include "FocusAwakeStore.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "RestingIslandPreferences.h"
#include "SystemMonitorStore.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

class IslandSystemMonitorSource;

// Every store the island's tools bind, the real ones, over fake sources (no hardware, no helper
// program, no service of the desktop) on one manual clock, and the island runtime reading them
// through the application's own adapters. While it lives its stores are the instances the views'
// singletons hand out. A test changes what the fakes report and lets the stores read it again.
struct ToolStandIns : NotchWindowRig {
    ToolStandIns();
    ~ToolStandIns();
    ToolStandIns(const ToolStandIns &) = delete;
    ToolStandIns &operator=(const ToolStandIns &) = delete;

    // The island.
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{defaults};
    RestingIslandPreferences resting{scheduler, defaults};
    FocusAwakeStore focus{scheduler, inhibitor};
    IslandRuntime runtime{preferences, focus};
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};

    // Fans and hardware: two fans that report no limits (as nct6775 and it87 fans do), and a fan
    // tool whose every run answers at once with success unless told otherwise.
    FakeHostStatistics host;
    FakePowerSourceReader power;
    FakeHardwareInfoSource hardware;
    FakeHwmonFans hwmon;
    QTemporaryDir supplies;
    FakeProcessRunner fanTool;
    std::unique_ptr<SystemMonitorStore> monitor;
    std::unique_ptr<FanModeControl> fanControl;
    // The arguments of the fan tool's last run; empty before any.
    QStringList lastFanToolRun() const;
    // Answers every run of the fan tool not yet answered, as a tool that did what it was asked.
    void answerFanToolRuns();
    // New speeds for the fans, read by the store at once.
    void setFanSpeeds(const std::vector<double> &rpm);

private:
    std::vector<std::unique_ptr<QObject>> m_islandSources;
    std::size_t m_fanRunsAnswered = 0;
};
