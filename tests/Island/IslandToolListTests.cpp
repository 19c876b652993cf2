#include "IslandToolList.h"
#include "IslandRig.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct IslandToolListTest : testing::Test, IslandRig {
    IslandToolList list{&runtime};

    IslandToolListTest()
    {
        list.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    QString summaryOf(const QString &section)
    {
        for (const UtilityWidget &tile : list.widgets())
            if (tile.section == section)
                return tile.summary;
        ADD_FAILURE() << "no tile for " << qPrintable(section);
        return {};
    }
    QStringList sections()
    {
        QStringList ids;
        for (const UtilityWidget &tile : list.widgets())
            ids.append(tile.section);
        return ids;
    }
};

const QString dot = u" \u00B7 "_s;

} // namespace

TEST_F(IslandToolListTest, summaryTable)
{
    struct Row {
        const char *tag;
        QString section;
        std::function<void(Recording::AllStores &, FocusAwakeStore &)> set;
        QString summary;
    } rows[] = {
        {"fixed daily tools", u"daily-tools"_s, {}, u"Calculator, units and text cleanup"_s},
        {"fixed developer tools", u"developer-tools"_s, {}, u"JSON, encoding, UUIDs and timestamps"_s},
        {"fixed devices", u"devices"_s, {}, u"Connected audio outputs"_s},
        {"fixed screenshot", u"screenshot"_s, {}, u"Capture area, window, or screen"_s},
        {"fixed colour picker", u"color-picker"_s, {}, u"Choose and copy a color"_s},
        {"break room idle", u"break-room"_s, {}, u"Puzzle and ambient sounds"_s},
        {"break room playing", u"break-room"_s, [](auto &s, auto &) { s.ambientSound.playing = true; },
         u"Ambient sounds playing"_s},
        {"everyday idle", u"everyday"_s, {}, u"Start a focus session"_s},
        {"everyday counting down", u"everyday"_s, [](auto &, auto &u) { u.startFocusTimer(25); }, u"25:00"_s},
        {"keep-awake wins over the countdown", u"everyday"_s,
         [](auto &, auto &u) {
             u.startFocusTimer(25);
             u.setKeepAwake(true);
         },
         u"Computer is being kept awake"_s},
        {"system monitor", u"system-monitor"_s,
         [](auto &s, auto &) {
             s.systemMonitor.cpu = 7;
             s.systemMonitor.memory = 63;
         },
         u"CPU 7%"_s + dot + u"Memory 63%"_s},
        {"battery with a level", u"battery-details"_s,
         [](auto &s, auto &) {
             s.systemMonitor.battery = 81;
             s.systemMonitor.health = u"Good"_s;
         },
         u"81%"_s + dot + u"Good"_s},
        {"battery without a level", u"battery-details"_s,
         [](auto &s, auto &) { s.systemMonitor.health = u"Unknown"_s; }, u"Unavailable"_s + dot + u"Unknown"_s},
        {"fans as the store writes them", u"fan-monitor"_s,
         [](auto &s, auto &) { s.systemMonitor.fans = u"Passive Cooling"_s; }, u"Passive Cooling"_s},
        {"media with a title keeps the separator without an artist", u"media-controls"_s,
         [](auto &s, auto &) { s.media.title = u"Blue in Green"_s; }, u"Blue in Green"_s + dot},
        {"media with title and artist", u"media-controls"_s,
         [](auto &s, auto &) {
             s.media.title = u"So What"_s;
             s.media.artistName = u"Miles Davis"_s;
         },
         u"So What"_s + dot + u"Miles Davis"_s},
        {"media without a title shows the status", u"media-controls"_s,
         [](auto &s, auto &) {
             s.media.title = QString();
             s.media.status = u"Nothing playing"_s;
         },
         u"Nothing playing"_s},
        {"a title of spaces counts as a title", u"media-controls"_s,
         [](auto &s, auto &) { s.media.title = u"  "_s; }, u"  "_s + dot},
        {"one clip and no files keep the plural words", u"clipboard-shelf"_s,
         [](auto &s, auto &) { s.clipboard.clips = 1; }, u"1 clips"_s + dot + u"0 files"_s},
        {"no upcoming event", u"calendar"_s, {}, u"No upcoming event"_s},
        {"weather without a place", u"weather"_s, {}, u"Search a city to add weather"_s},
        {"weather with a place", u"weather"_s,
         [](auto &s, auto &) {
             s.weather.location = u"Oslo"_s;
             s.weather.temperatureText = u"-3°"_s;
             s.weather.conditionText = u"Snow"_s;
         },
         u"-3°"_s + dot + u"Snow"_s},
        {"empty note", u"quick-notes"_s, {}, u"Tap to capture a note"_s},
        {"note of blank lines and a spaced word gives the word", u"quick-notes"_s,
         [](auto &s, auto &) { s.capture.noteText = u"\n \n   milk  \n"_s; }, u"milk"_s},
        {"note of only white space", u"quick-notes"_s, [](auto &s, auto &) { s.capture.noteText = u" \t\n"_s; },
         u"Tap to capture a note"_s},
        {"note of 60 letters gives its first 48", u"quick-notes"_s,
         [](auto &s, auto &) { s.capture.noteText = QString(60, u'a'); }, QString(48, u'a')},
        {"a letter with its accent counts as one character", u"quick-notes"_s,
         [](auto &s, auto &) { s.capture.noteText = QString(47, u'a') + u"e\u0301xyz"_s; },
         QString(47, u'a') + u"e\u0301"_s},
        {"an emoji is never cut in half", u"quick-notes"_s,
         [](auto &s, auto &) { s.capture.noteText = QString(47, u'a') + u"\U0001F600b"_s; },
         QString(47, u'a') + u"\U0001F600"_s},
        {"reminder message as it comes", u"reminders"_s,
         [](auto &s, auto &) { s.capture.reminder = u"Added to Reminders"_s; }, u"Added to Reminders"_s},
        {"shortcut message as it comes", u"shortcuts"_s,
         [](auto &s, auto &) { s.capture.shortcut = u"Could not open Shortcuts."_s; }, u"Could not open Shortcuts."_s},
        {"network without an address", u"network-monitor"_s,
         [](auto &s, auto &) {
             s.network.download = u"1.2 MB/s"_s;
             s.network.upload = u"40 KB/s"_s;
         },
         u"\u2193 1.2 MB/s \u00B7 \u2191 40 KB/s"_s},
        {"network with an address", u"network-monitor"_s,
         [](auto &s, auto &) {
             s.network.address = u"192.168.1.20"_s;
             s.network.download = u"1.2 MB/s"_s;
         },
         u"192.168.1.20 \u00B7 \u2193 1.2 MB/s"_s},
        {"a hyphen is not the no-address dash", u"network-monitor"_s,
         [](auto &s, auto &) {
             s.network.address = u"-"_s;
             s.network.download = u"0 B/s"_s;
         },
         u"- \u00B7 \u2193 0 B/s"_s},
        {"recorder idle shows its message", u"screen-recorder"_s,
         [](auto &s, auto &) { s.recorder.text = u"Ready to record"_s; }, u"Ready to record"_s},
        {"recorder recording", u"screen-recorder"_s,
         [](auto &s, auto &) {
             s.recorder.recording = true;
             s.recorder.text = u"Ready to record"_s;
         },
         u"Recording screen"_s},
        {"volume 0.999 truncates to 99", u"audio-control"_s, [](auto &s, auto &) { s.audio.level = 0.999; },
         u"Output volume"_s + dot + u"99%"_s},
        {"volume 0.29 is 29, not 28", u"audio-control"_s, [](auto &s, auto &) { s.audio.level = 0.29; },
         u"Output volume"_s + dot + u"29%"_s},
        {"volume 0.57 is 57, not 56", u"audio-control"_s, [](auto &s, auto &) { s.audio.level = 0.57; },
         u"Output volume"_s + dot + u"57%"_s},
        {"full volume", u"audio-control"_s, [](auto &s, auto &) { s.audio.level = 1.0; },
         u"Output volume"_s + dot + u"100%"_s},
        {"brightness 0.5 and 0", u"brightness-control"_s,
         [](auto &s, auto &) {
             s.brightness.display = 0.5;
             s.brightness.keyboard = 0;
         },
         u"Display 50%"_s + dot + u"Keyboard 0%"_s},
        {"call idle", u"call-detection"_s, {}, u"Calls & Meetings"_s},
        {"call active", u"call-detection"_s,
         [](auto &s, auto &) {
             s.call.active = true;
             s.call.name = u"Ada"_s;
             s.call.number = u"+44 20 7946 0000"_s;
         },
         u"Ada"_s + dot + u"+44 20 7946 0000"_s},
        {"prayer summary as it comes", u"salah-reminder"_s,
         [](auto &s, auto &) { s.salah.summary = u"Asr in 1h 5m"_s; }, u"Asr in 1h 5m"_s},
        {"AI usage summary as it comes", u"ai-token-tracker"_s,
         [](auto &s, auto &) { s.aiTokens.summary = u"Today: 1,200 tokens"_s; }, u"Today: 1,200 tokens"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Recording::AllStores stores;
        ManualClock rowClock;
        Scheduler rowScheduler(rowClock);
        FocusAwakeStore rowUtilities(rowScheduler, inhibitor);
        IslandRuntime rowRuntime(preferences, rowUtilities);
        rowRuntime.setStores(stores.stores());
        if (row.set)
            row.set(stores, rowUtilities);
        IslandToolList rowList(&rowRuntime);
        bool found = false;
        for (const UtilityWidget &tile : rowList.widgets()) {
            if (tile.section != row.section)
                continue;
            found = true;
            EXPECT_EQ(tile.summary, row.summary);
            const IslandSectionDefinition *definition = IslandSectionDefinition::find(row.section);
            EXPECT_EQ(tile.title, definition->title);
            EXPECT_EQ(tile.icon, definition->icon);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(IslandToolListTest, calendarSummaryJoinsTheTitleAndTheLocalStart)
{
    all.calendar.event = IslandCalendarSource::EventSummary{
        u"Stand-up"_s, QDateTime(QDate(2026, 3, 9), QTime(9, 30), Qt::LocalTime)};
    all.calendar.announce();
    const QString summary = summaryOf(u"calendar"_s);
    EXPECT_TRUE(summary.startsWith(u"Stand-up"_s + dot)) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(u"Mar 9, 2026"_s)) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(u"9:30"_s)) << qPrintable(summary);
    EXPECT_FALSE(summary.contains(u"9:30:00"_s)) << "the short time style has no seconds";
}

TEST_F(IslandToolListTest, aStoreThatIsNotConnectedShowsTheSectionDescription)
{
    runtime.setStores({});
    EXPECT_EQ(summaryOf(u"system-monitor"_s), u"CPU, memory and storage"_s);
    EXPECT_EQ(summaryOf(u"audio-control"_s), u"Output volume controls"_s);
    EXPECT_EQ(summaryOf(u"everyday"_s), u"Start a focus session"_s);
    EXPECT_EQ(summaryOf(u"call-detection"_s), u"Calls & Meetings"_s);

    // The calendar and the weather are reached each through a source of its own.
    IslandStores weatherOnly;
    weatherOnly.weather = &all.weather;
    runtime.setStores(weatherOnly);
    EXPECT_EQ(summaryOf(u"calendar"_s), u"Upcoming calendar events"_s);
    EXPECT_EQ(summaryOf(u"weather"_s), u"Search a city to add weather"_s);
    IslandStores calendarOnly;
    calendarOnly.calendar = &all.calendar;
    runtime.setStores(calendarOnly);
    EXPECT_EQ(summaryOf(u"calendar"_s), u"No upcoming event"_s);
    EXPECT_EQ(summaryOf(u"weather"_s), u"Current conditions by city"_s);
}

TEST_F(IslandToolListTest, tilesFollowTheSectionOrderAndOnlyEnabledSections)
{
    preferences.setEnabledIDs({u"weather"_s, u"calendar"_s});
    EXPECT_EQ(sections(), (QStringList{u"calendar"_s, u"weather"_s}));
    preferences.move(u"weather"_s, -1);
    EXPECT_EQ(sections(), (QStringList{u"weather"_s, u"calendar"_s}));
    // Enabled but missing from the order: no tile.
    QStringList order = preferences.sectionOrder();
    order.removeAll(u"calendar"_s);
    preferences.setSectionOrder(order);
    EXPECT_EQ(sections(), QStringList{u"weather"_s});
    preferences.setEnabledIDs({});
    EXPECT_TRUE(list.widgets().isEmpty());
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(IslandToolListTest, selectedWidgetIsAbsentForASwitchedOffSection)
{
    runtime.setSelectedSection(u"weather"_s);
    ASSERT_TRUE(list.selectedWidget().has_value());
    EXPECT_EQ(list.selectedWidget()->title, u"Weather"_s);
    EXPECT_EQ(list.property("selectedWidget").toMap().value(u"section"_s), u"weather"_s);
    preferences.setEnabledIDs({u"calendar"_s});
    EXPECT_EQ(runtime.selectedSection(), u"weather"_s) << "a direct assignment does not synchronise";
    EXPECT_FALSE(list.selectedWidget().has_value());
    EXPECT_TRUE(list.property("selectedWidget").isNull());
    runtime.setSelectedSection(std::nullopt);
    EXPECT_FALSE(list.selectedWidget().has_value());
}

TEST_F(IslandToolListTest, rowsFollowStoreChangesWithoutAReset)
{
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    const int row = int(sections().indexOf(u"audio-control"_s));
    all.audio.level = 0.42;
    all.audio.announce();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), row);
    EXPECT_EQ(list.value(row, u"summary"_s), u"Output volume"_s + dot + u"42%"_s);

    // The countdown's text updates its tile every second.
    utilities.startFocusTimer(1);
    changes.clear();
    clock.advance(1s);
    const int everyday = int(sections().indexOf(u"everyday"_s));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(list.value(everyday, u"summary"_s), u"00:59"_s);

    // Switching a section off removes its row, moving one moves its row: the others stay.
    QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
    preferences.setEnabled(false, u"audio-control"_s);
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(removals.first().at(1).toInt(), row);
    EXPECT_FALSE(sections().contains(u"audio-control"_s));
    EXPECT_EQ(list.rowCount(), 23);
    const QString first = sections().at(0);
    const QString second = sections().at(1);
    QStringList order = preferences.sectionOrder();
    order.swapItemsAt(order.indexOf(first), order.indexOf(second));
    preferences.setSectionOrder(order);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(sections().mid(0, 2), (QStringList{second, first}));
    EXPECT_EQ(list.value(0, u"section"_s), second);
    EXPECT_EQ(list.value(1, u"section"_s), first);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(IslandToolListTest, connectingAStoreLaterRefreshesItsTile)
{
    runtime.setStores({});
    IslandStores stores;
    stores.audio = &all.audio;
    all.audio.level = 0.3;
    runtime.setStores(stores);
    EXPECT_EQ(list.widget(u"audio-control"_s).value(u"summary"_s), u"Output volume"_s + dot + u"30%"_s);
    all.audio.level = 0.6;
    all.audio.announce();
    EXPECT_EQ(list.widget(u"audio-control"_s).value(u"summary"_s), u"Output volume"_s + dot + u"60%"_s);
}

TEST(IslandToolListColor, hexTextTable)
{
    struct Row {
        const char *tag;
        QColor color;
        const char *hex;
    } rows[] = {
        {"half a component truncates", QColor::fromRgbF(1, 0.5, 0), "#FF7F00"},
        {"white", QColor(Qt::white), "#FFFFFF"},
        {"black", QColor(Qt::black), "#000000"},
        {"the standard blue the picker starts with", QColor(0, 122, 255), "#007AFF"},
        {"opacity is ignored", QColor(18, 52, 86, 10), "#123456"},
        {"another colour model is converted", QColor::fromHsv(120, 255, 255), "#00FF00"},
        {"no colour", QColor(), "#0000FF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(IslandToolList::hexText(row.color), QString::fromLatin1(row.hex));
    }
}

TEST_F(IslandToolListTest, pickedColorStartsBlueAndNotifiesOnChange)
{
    EXPECT_EQ(list.pickedColorHex(), u"#007AFF"_s);
    QSignalSpy spy(&list, &IslandToolList::pickedColorChanged);
    list.setPickedColor(QColor(0, 122, 255));
    EXPECT_EQ(spy.count(), 0);
    list.setPickedColor(QColor::fromRgbF(1, 0.5, 0));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list.property("pickedColorHex").toString(), u"#FF7F00"_s);
}
