#include "ToolStandIns.h"

#include "IslandSystemAdapters.h"
#include "TestScreens.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

std::vector<FakeHwmonFans::Fan> fansTurningAt(const std::vector<double> &rpm)
{
    std::vector<FakeHwmonFans::Fan> fans;
    for (double speed : rpm)
        fans.push_back({speed, std::nullopt, std::nullopt, speed});
    return fans;
}

} // namespace

ToolStandIns::ToolStandIns()
    : UtilityStandIns({clock, scheduler, defaults, settings, screens})
{
    screens.setScreens({notchedScreen()});
    for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue())
        preferences.setEnabled(true, section.id);

    hwmon.setFans(fansTurningAt({1180, 940}));
    // The application's copy of the tool and the installed one are the same: it runs directly.
    FanToolLocations locations;
    locations.installedPath = supplies.path() + u"/installed-tool"_s;
    locations.bundledPath = supplies.path() + u"/bundled-tool"_s;
    for (const QString &path : {locations.installedPath, locations.bundledPath}) {
        QFile tool(path);
        if (tool.open(QIODevice::WriteOnly))
            tool.write("#!/bin/sh\n");
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    fanControl = std::make_unique<FanModeControl>(hwmon.fans(), fanTool, locations);
    fanControl->fansDidChange = [this] { monitor->refresh(); };

    IslandStores stores;
    auto systemMonitor = std::make_unique<SystemMonitorIslandSource>(*monitor, resting);
    stores.systemMonitor = systemMonitor.get();
    m_islandSources.push_back(std::move(systemMonitor));
    runtime.setStores(stores);

    FanModeControl::setShared(fanControl.get());
}

ToolStandIns::~ToolStandIns()
{
    FanModeControl::setShared(nullptr);
    runtime.setStores({});
}

QStringList ToolStandIns::lastFanToolRun() const
{
    return fanTool.calls().empty() ? QStringList() : fanTool.calls().back().request.arguments;
}

void ToolStandIns::answerFanToolRuns()
{
    while (m_fanRunsAnswered < fanTool.calls().size())
        fanTool.finish(m_fanRunsAnswered++, FakeProcessRunner::exited(0));
}

void ToolStandIns::setFanSpeeds(const std::vector<double> &rpm)
{
    hwmon.setFans(fansTurningAt(rpm));
    monitor->refresh();
}
