#pragma once

#include "FakeProcessRunner.h"
#include "FanModeControl.h"
#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "UtilityStandIns.h"

#include <memory>
#include <vector>

class IslandSystemMonitorSource;

// Every store the island's tools bind (UtilityStandIns), on the notch window's manual clock, the
// notch overlay, and the island runtime reading them through the application's own adapters.
struct ToolStandIns : NotchWindowRig, UtilityStandIns {
    ToolStandIns();
    ~ToolStandIns();
    ToolStandIns(const ToolStandIns &) = delete;
    ToolStandIns &operator=(const ToolStandIns &) = delete;

    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};

    // Two fans that report no limits (as nct6775 and it87 fans do), and a fan tool whose every run
    // answers at once with success unless told otherwise.
    FakeProcessRunner fanTool;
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
