#include "ToolStandIns.h"

#include "AITokenIslandSource.h"
#include "IslandClipboardAdapters.h"
#include "IslandMediaAdapters.h"
#include "IslandPlaceAndTimeAdapters.h"
#include "IslandSystemAdapters.h"
#include "TestScreens.h"

#include <QCoreApplication>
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

    // Cursor is installed and running; two prompts are logged.
    registry.addDesktopEntry(u"cursor"_s, u"0.45.2"_s);
    processes.start(u"cursor"_s);
    aiDetector.refresh();
    aiTokens.addLog(1200, 300, u"gpt-4o"_s, u"Text Prompt"_s);
    aiTokens.addLog(5400, 900, u"claude-3-5-sonnet"_s, u"Refactor"_s, u"cursor"_s);
    // Players are looked for, and copies kept, as when the user switched both on.
    media.setEnabled(true);
    shelf.setClipboardHistoryEnabled(true);
    shelf.startMonitoring();

    // The island reads its sections' stores through the application's adapters.
    const auto keep = [this](auto source) {
        auto *raw = source.get();
        m_islandSources.push_back(std::move(source));
        return raw;
    };
    IslandStores stores;
    stores.systemMonitor = keep(std::make_unique<SystemMonitorIslandSource>(*monitor, resting, topArea));
    stores.calendar = keep(std::make_unique<CalendarIslandSource>(calendarStore));
    stores.clipboard = keep(std::make_unique<ClipboardIslandSource>(shelf));
    stores.aiTokens = keep(std::make_unique<AITokenIslandSource>(aiTokens));
    stores.salah = &salah;
    stores.reminders = &islandReminders;
    stores.capture = &capture;
    stores.media = &media;
    stores.call = &calls;
    runtime.setStores(stores);
    // The media section's card reads the media store through this.
    IslandNowPlayingSource::setShared(keep(std::make_unique<NowPlayingIslandSource>(media)));
    FanModeControl::setShared(fanControl.get());
}

ToolStandIns::~ToolStandIns()
{
    FanModeControl::setShared(nullptr);
    IslandNowPlayingSource::setShared(nullptr);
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

QDateTime ToolStandIns::prayerTime(PrayerName name) const
{
    for (const PrayerTimeItem &item : salah.todayPrayers())
        if (item.name == name)
            return item.time;
    return {};
}

void ToolStandIns::tickAt(const QDateTime &target, double secondsBefore)
{
    clock.setWallTime(target.addMSecs(qint64(-secondsBefore * 1000) - 1000));
    clock.advance(std::chrono::seconds(1));
}

void ToolStandIns::addEventToday(const QString &id, const QString &title, int hour)
{
    const QTimeZone zone = calendarStore.timeZone();
    const QDateTime start(clock.wallNow().toTimeZone(zone).date(), QTime(hour, 0), zone);
    calendar.records.append({id, title, start, start.addSecs(3600), false, std::nullopt});
    calendar.change();
    // The store reads the calendar again a turn later.
    QCoreApplication::processEvents();
}

void ToolStandIns::answerPlayers(const std::optional<MediaSnapshot> &player)
{
    QList<MediaSnapshot> found;
    if (player)
        found.append(*player);
    while (m_discoveriesAnswered < mediaQueue.discoveries.size())
        mediaQueue.answerDiscovery(m_discoveriesAnswered++, found);
    while (m_commandsAnswered < mediaQueue.sends.size())
        mediaQueue.answerSend(m_commandsAnswered++, true);
}

void ToolStandIns::setCall(const std::optional<QString> &windowTitle)
{
    callProbe.snapshot = CallSnapshot{};
    if (!windowTitle)
        return;
    callProbe.snapshot.inputs = QList{CallInputDevice{u"Headset"_s, 1, true}};
    callProbe.snapshot.defaultInputMuted = false;
    callProbe.snapshot.runningAppIds = {u"us.zoom.xos"_s};
    callProbe.snapshot.windows = {CallWindow{41, 7, u"us.zoom.xos"_s, *windowTitle}};
}
