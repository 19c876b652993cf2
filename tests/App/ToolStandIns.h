#pragma once

#include "FakeDesktopTopArea.h"
#include "FakeProcessRunner.h"
#include "FanModeControl.h"
#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "UtilityStandIns.h"

#include <memory>
#include <vector>

class IslandSystemMonitorSource;

// Every store the island's tools bind (UtilityStandIns), on the notch window's manual clock, the
// notch overlay, and the island runtime reading them through the application's own adapters, with
// what a test of the island's tools changes: fans, prayers, events, players, calls and copies.
struct ToolStandIns : NotchWindowRig, UtilityStandIns {
    ToolStandIns();
    ~ToolStandIns();
    ToolStandIns(const ToolStandIns &) = delete;
    ToolStandIns &operator=(const ToolStandIns &) = delete;

    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    // A desktop that shows no clock along the top: the resting island shows the time when asked.
    FakeDesktopTopArea topArea;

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

    // The start of a prayer of today.
    QDateTime prayerTime(PrayerName name) const;
    // Puts the wall clock `secondsBefore` before `target` (after it when negative) and lets a
    // second run.
    void tickAt(const QDateTime &target, double secondsBefore);
    // An event of today, from `hour` for an hour, read by the calendar store at once.
    void addEventToday(const QString &id, const QString &title, int hour);
    // Answers every discovery of the players asked so far with this player (or none), and every
    // command.
    void answerPlayers(const std::optional<MediaSnapshot> &player);
    // A Zoom call with this title in its window, or no call, read at the store's next look.
    void setCall(const std::optional<QString> &windowTitle);

private:
    std::vector<std::unique_ptr<QObject>> m_islandSources;
    std::size_t m_fanRunsAnswered = 0;
    qsizetype m_discoveriesAnswered = 0;
    qsizetype m_commandsAnswered = 0;
};
