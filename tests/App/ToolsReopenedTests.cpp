#include "AIUsagePanelModel.h"
#include "IslandWindow.h"
#include "LogCapture.h"
#include "MonthCalendarModel.h"
#include "ToolStandIns.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using Step = std::function<bool(ToolStandIns &, IslandWindow &)>;

// One mode of one tool: how a person (or the world) brings the tool into it with the panel shown,
// what its sources do meanwhile, and, once it is opened again, the control pressed and how to see
// that the press arrived. A tool that starts from its first state when opened again says how to
// see that it did.
struct ToolMode {
    const char *tag;
    const char *section;
    Step enter;
    std::function<void(ToolStandIns &)> changeSources;
    const char *firstControl;
    Step reached;
    Step startsAfresh = [](ToolStandIns &, IslandWindow &) { return true; };
};

// The visible item of that name whose `property` reads `value`.
QQuickItem *findWith(QQuickItem *root, const QString &name, const char *property, const QVariant &value)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name && root->property(property) == value)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findWith(child, name, property, value))
            return found;
    return nullptr;
}

// Presses a fan mode's button and lets the fan tool answer.
Step fanMode(const char *button)
{
    return [button](ToolStandIns &tools, IslandWindow &island) {
        if (!island.click(QString::fromLatin1(button)))
            return false;
        tools.answerFanToolRuns();
        island.frame();
        return true;
    };
}

const auto fansChange = [](ToolStandIns &tools) {
    // A third fan comes (the two cards become a list), then one goes again, at new speeds.
    tools.setFanSpeeds({1240, 990, 2010});
    tools.setFanSpeeds({1300, 1010});
};

const Step unitToggled = [](ToolStandIns &tools, IslandWindow &) { return tools.monitor->useFahrenheit(); };

AIUsagePanelModel *aiPanel(IslandWindow &island)
{
    QQuickItem *panel = island.panel();
    return panel ? panel->property("model").value<AIUsagePanelModel *>() : nullptr;
}

Step aiTab(const char *tab)
{
    return [tab](ToolStandIns &, IslandWindow &island) {
        return island.click(u"tab-"_s + QLatin1String(tab)) && aiPanel(island)
               && aiPanel(island)->selectedTab() == QLatin1String(tab);
    };
}

const auto aiChange = [](ToolStandIns &tools) {
    // A prompt is logged; Cursor ends and Ollama runs.
    tools.aiTokens.addLog(800, 0, u"deepseek-r1"_s, u"Summary"_s);
    tools.processes.stopAll();
    tools.processes.start(u"ollama"_s);
    tools.aiDetector.refresh();
};

MonthCalendarModel *calendarPanel(IslandWindow &island)
{
    QQuickItem *panel = island.panel();
    return panel ? panel->property("model").value<MonthCalendarModel *>() : nullptr;
}

// The shown calendar moved on to the next month, as a person leaves it.
const Step calendarOnNextMonth = [](ToolStandIns &tools, IslandWindow &island) {
    const QTimeZone zone = tools.calendarStore.timeZone();
    return island.click(u"nextMonth"_s)
           && tools.calendarStore.displayedMonth().toTimeZone(zone).date().month()
                  == tools.clock.wallNow().toTimeZone(zone).date().addMonths(1).month();
};

// The calendar as first opened: this month in the shipped view's title, today picked, and, where
// the calendars can be read, each of today's events listed and no note under them.
const Step calendarAtToday = [](ToolStandIns &tools, IslandWindow &island) {
    MonthCalendarModel *model = calendarPanel(island);
    if (!model)
        return false;
    const QTimeZone zone = tools.calendarStore.timeZone();
    const QDate today = tools.clock.wallNow().toTimeZone(zone).date();
    const QString thisMonth = tools.calendarStore.locale().toString(today, u"MMMM yyyy"_s);
    bool atToday = findWith(island.panel(), u"monthTitle"_s, "text", thisMonth) != nullptr;
    EXPECT_TRUE(atToday) << "the month shown is " << model->monthTitle().toStdString();
    EXPECT_EQ(model->selectedDay().toTimeZone(zone).date(), today);
    atToday = atToday && model->selectedDay().toTimeZone(zone).date() == today;
    if (!tools.calendarStore.calendarAccessGranted())
        return atToday;
    for (const CalendarEventRecord &record : tools.calendar.records) {
        if (record.start.toTimeZone(zone).date() != today)
            continue;
        const bool listed
            = findWith(island.panel(), u"dayEventTitle"_s, "text", record.title.value_or(QString())) != nullptr;
        EXPECT_TRUE(listed) << "today's event is not listed: " << record.title.value_or(QString()).toStdString();
        atToday = atToday && listed;
    }
    EXPECT_EQ(findWith(island.panel(), u"dayNote"_s, "visible", true), nullptr) << model->dayNote().toStdString();
    return atToday && model->dayNote().isEmpty();
};

const auto calendarChange = [](ToolStandIns &tools) {
    tools.addEventToday(u"late"_s, u"Late review"_s, 17);
    tools.clock.advance(1min);
};

// The month after the one shown when the panel came back: the store's clock has not left it.
const Step nextMonthShown = [](ToolStandIns &tools, IslandWindow &) {
    const QTimeZone zone = tools.calendarStore.timeZone();
    return tools.calendarStore.displayedMonth().toTimeZone(zone).date().month()
           == tools.clock.wallNow().toTimeZone(zone).date().addMonths(1).month();
};

const auto reminderChange = [](ToolStandIns &tools) {
    // Another reminder is noted, and the first one falls due.
    tools.islandReminders.record(u"Stretch"_s, std::nullopt);
    tools.clock.advance(11min);
};

const Step mediaPlaying = [](ToolStandIns &tools, IslandWindow &) {
    MediaSnapshot song;
    song.available = true;
    song.playing = true;
    song.title = u"Blue in Green"_s;
    song.artist = u"Miles Davis"_s;
    song.duration = 337;
    song.elapsed = 12;
    tools.media.startMonitoring();
    tools.answerPlayers(song);
    return tools.media.isPlaying();
};

const auto mediaChange = [](ToolStandIns &tools) {
    tools.clock.advance(MediaControlsStore::playingInterval);
    MediaSnapshot song;
    song.available = true;
    song.playing = tools.media.isPlaying();
    song.title = u"So What"_s;
    song.artist = u"Miles Davis"_s;
    song.duration = 562;
    song.elapsed = 3;
    tools.answerPlayers(song);
};

const Step playPauseSent = [](ToolStandIns &tools, IslandWindow &) {
    return !tools.mediaQueue.sends.isEmpty() && tools.mediaQueue.sends.last().command.command == u"playpause"_s;
};

const ToolMode modes[] = {
    {"fans in Auto", "fan-monitor", fanMode("autoButton"), fansChange, "unitButton", unitToggled},
    {"fans in Manual", "fan-monitor", fanMode("manualButton"), fansChange, "unitButton", unitToggled},
    {"fans in TURBO", "fan-monitor", fanMode("turboButton"), fansChange, "unitButton", unitToggled},
    {"fans at a preset chip", "fan-monitor",
     [](ToolStandIns &tools, IslandWindow &island) {
         if (!fanMode("manualButton")(tools, island))
             return false;
         if (!island.click(findWith(island.panel(), u"presetChip"_s, "label", u"High Flow"_s)))
             return false;
         tools.answerFanToolRuns();
         return tools.lastFanToolRun() == QStringList{u"set"_s, u"3800"_s};
     },
     fansChange, "unitButton", unitToggled},
    {"AI usage on Tracker", "ai-token-tracker", aiTab("tracker"), aiChange, "tab-history", aiTab("history")},
    {"AI usage on Installed AI", "ai-token-tracker", aiTab("apps"), aiChange, "tab-apps", aiTab("apps")},
    {"AI usage on Estimator", "ai-token-tracker", aiTab("estimator"), aiChange, "tab-estimator", aiTab("estimator")},
    {"AI usage on Models", "ai-token-tracker", aiTab("models"), aiChange, "tab-models", aiTab("models")},
    {"AI usage on History", "ai-token-tracker", aiTab("history"), aiChange, "tab-history", aiTab("history")},
    {"calendar with events", "calendar",
     [](ToolStandIns &tools, IslandWindow &island) {
         tools.addEventToday(u"standup"_s, u"Standup"_s, 9);
         tools.addEventToday(u"lunch"_s, u"Lunch with Ana"_s, 12);
         return tools.calendarStore.calendarAccessGranted() && calendarOnNextMonth(tools, island);
     },
     calendarChange, "nextMonth", nextMonthShown, calendarAtToday},
    {"calendar without events", "calendar", calendarOnNextMonth, calendarChange, "nextMonth", nextMonthShown,
     calendarAtToday},
    {"calendar without its service", "calendar",
     [](ToolStandIns &tools, IslandWindow &island) {
         tools.calendar.status = CalendarSource::Authorization::notDetermined;
         tools.calendar.unavailable = u"No calendar service runs in this session."_s;
         tools.calendar.change();
         island.frame();
         return !tools.calendarStore.calendarAccessGranted() && calendarOnNextMonth(tools, island);
     },
     [](ToolStandIns &tools) { tools.calendar.change(); }, "nextMonth", nextMonthShown, calendarAtToday},
    {"prayer with an alert", "salah-reminder",
     [](ToolStandIns &tools, IslandWindow &) {
         // The reminder sounds as the prayer's time comes; the banner stays while it is time.
         const QDateTime dhuhr = tools.prayerTime(PrayerName::dhuhr);
         tools.tickAt(dhuhr, 10);
         tools.tickAt(dhuhr, -5);
         return tools.salah.isTimeForPrayer() && tools.salahPlayer.isPlaying();
     },
     [](ToolStandIns &tools) { tools.clock.advance(1s); }, "stopButton",
     [](ToolStandIns &tools, IslandWindow &) {
         // The reminder's sound played, and the press stopped it.
         return !tools.audioPlayer.clips.empty() && tools.audioPlayer.clips.back()->stopCalls > 0 && !tools.salahPlayer.isPlaying();
     }},
    {"media playing", "media-controls", mediaPlaying, mediaChange, "playButton", playPauseSent},
    {"media stopped", "media-controls",
     [](ToolStandIns &tools, IslandWindow &) {
         MediaSnapshot paused;
         paused.available = true;
         paused.title = u"Naima"_s;
         paused.artist = u"John Coltrane"_s;
         tools.media.startMonitoring();
         tools.answerPlayers(paused);
         return !tools.media.isPlaying() && tools.media.trackTitle() == u"Naima"_s;
     },
     [](ToolStandIns &tools) {
         // The player goes, then comes back paused.
         tools.clock.advance(MediaControlsStore::idleInterval);
         tools.answerPlayers(std::nullopt);
         MediaSnapshot paused;
         paused.available = true;
         paused.title = u"Naima"_s;
         tools.clock.advance(MediaControlsStore::idleInterval);
         tools.answerPlayers(paused);
     },
     "playButton", playPauseSent},
    {"a call", "call-detection",
     [](ToolStandIns &tools, IslandWindow &) {
         tools.setCall(u"Jane Doe - Zoom"_s);
         tools.clock.advance(1s);
         return tools.calls.isCallActive();
     },
     [](ToolStandIns &tools) {
         tools.setCall(u"Jane Doe and Ravi - Zoom"_s);
         tools.clock.advance(1s);
     },
     "mutePill", [](ToolStandIns &tools, IslandWindow &) { return !tools.callProbe.muteWrites.isEmpty(); }},
    {"reminders with items", "reminders",
     [](ToolStandIns &tools, IslandWindow &) {
         tools.islandReminders.record(u"Call the plumber"_s, tools.clock.wallNow().addSecs(600));
         tools.islandReminders.record(u"Water the plants"_s, std::nullopt);
         return tools.islandReminders.items().size() == 2;
     },
     reminderChange, "removeButton",
     [](ToolStandIns &tools, IslandWindow &) {
         // Each run of the change notes one more: three, then one removed.
         return tools.islandReminders.items().size() == 3;
     }},
    {"clipboard with items", "clipboard-shelf",
     [](ToolStandIns &tools, IslandWindow &) {
         tools.desktopClipboard.copyFromElsewhere(u"first copied line"_s);
         tools.clock.advance(ClipboardShelfStore::pollInterval);
         tools.desktopClipboard.copyFromElsewhere(u"second copied line"_s);
         tools.clock.advance(ClipboardShelfStore::pollInterval);
         return tools.shelf.clipboardItems().size() == 2;
     },
     [](ToolStandIns &tools) {
         tools.desktopClipboard.copyFromElsewhere(u"a later copy"_s);
         tools.clock.advance(ClipboardShelfStore::pollInterval);
     },
     "copyClipButton",
     [](ToolStandIns &tools, IslandWindow &) {
         return !tools.desktopClipboard.writes.isEmpty() && tools.desktopClipboard.writes.last() == u"a later copy"_s;
     }},
};

} // namespace

// Each tool in each of its modes, in the island as a person uses it: opened from All tools, its
// sources changing while it is shown, Home, opened again from All tools (where a tool that starts
// afresh must have), its sources changing again, its first control pressed. Nothing may crash,
// nothing may be logged as a warning, and every press must reach what it presses.
TEST(ToolsReopened, everyToolSurvivesBeingLeftAndOpenedAgainInEachMode)
{
    for (const ToolMode &mode : modes) {
        SCOPED_TRACE(mode.tag);
        const QString section = QString::fromLatin1(mode.section);
        const LogCapture log;
        ToolStandIns tools;
        IslandWindow island(tools.overlay);
        ASSERT_TRUE(island.error().isEmpty()) << qPrintable(island.error());

        ASSERT_TRUE(island.openFromAllTools(section));
        ASSERT_TRUE(mode.enter(tools, island)) << "the mode could not be chosen";
        island.frame();
        mode.changeSources(tools);
        island.frame();
        ASSERT_TRUE(island.goHome());
        ASSERT_TRUE(island.openFromAllTools(section));
        island.frame();
        EXPECT_TRUE(mode.startsAfresh(tools, island)) << "opened again, it did not start from its first state";
        mode.changeSources(tools);
        island.frame();
        EXPECT_TRUE(island.click(QString::fromLatin1(mode.firstControl))) << "not on screen: " << mode.firstControl;
        EXPECT_TRUE(mode.reached(tools, island)) << "the press on " << mode.firstControl << " was lost";
        EXPECT_EQ(log.warnings(), QStringList());
    }
}

namespace {

// All tools, then its Customize button.
bool openCustomize(IslandWindow &island)
{
    return island.click(u"allToolsTile"_s) && island.click(u"customizeButton"_s) && island.find(u"customizeView"_s);
}

// Presses the button named `button` in the row named `row`, runs `change` while it is held, and
// releases it. False when the button is not on screen or was built anew under the press.
bool pressWhile(IslandWindow &island, const QString &row, const QString &button, const std::function<void()> &change)
{
    QPointer<QQuickItem> pressed = IslandWindow::findIn(island.find(row), button);
    if (!pressed || !pressed->isEnabled())
        return false;
    const QPoint centre = pressed->mapToScene({pressed->width() / 2, pressed->height() / 2}).toPoint();
    if (!QRect(QPoint(0, 0), island.window().size()).contains(centre))
        return false;
    QTest::mousePress(&island.window(), Qt::LeftButton, {}, centre);
    change();
    island.frame();
    // A delegate built anew leaves its old item to a deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool kept = pressed && pressed->isVisible()
                      && pressed->mapToScene({pressed->width() / 2, pressed->height() / 2}).toPoint() == centre;
    QTest::mouseRelease(&island.window(), Qt::LeftButton, {}, centre);
    island.frame();
    return kept;
}

} // namespace

// The tool editor, left and opened again, then a section's and a quick tool's move buttons held
// while other rows move, switch, go and come: each press reaches the row it was made on.
TEST(ToolsReopened, theToolEditorMovesWhatWasPressedWhileOtherRowsChange)
{
    const LogCapture log;
    ToolStandIns tools;
    IslandSectionPreferences &preferences = tools.preferences;
    IslandWindow island(tools.overlay);
    ASSERT_TRUE(island.error().isEmpty()) << qPrintable(island.error());
    ASSERT_TRUE(openCustomize(island));
    ASSERT_TRUE(island.goHome());
    ASSERT_TRUE(openCustomize(island));

    const QStringList order = preferences.sectionOrder();
    const auto sectionsFurtherDownChange = [&] {
        preferences.move(order[10], 1);
        preferences.setEnabled(!preferences.isEnabled(order[14]), order[14]);
    };
    EXPECT_TRUE(pressWhile(island, u"section-"_s + order[0], u"moveDown"_s, sectionsFurtherDownChange))
        << "the pressed move button was built anew";
    EXPECT_EQ(preferences.sectionOrder().indexOf(order[0]), 1);
    EXPECT_EQ(preferences.sectionOrder().indexOf(order[10]), 11);

    const QStringList pinned = preferences.homeToolIDs();
    ASSERT_GE(pinned.size(), 3);
    const auto lastToolGoesAndComes = [&] {
        preferences.toggleHomeTool(pinned.last());
        preferences.toggleHomeTool(pinned.last());
    };
    EXPECT_TRUE(pressWhile(island, u"chip-"_s + pinned[0], u"moveRight"_s, lastToolGoesAndComes))
        << "the pressed chip was built anew";
    EXPECT_EQ(preferences.homeToolIDs().indexOf(pinned[0]), 1);
    EXPECT_EQ(log.warnings(), QStringList());
}
