#include "EdsCalendarSource.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

TEST(EdsCalendarText, instancesInTheWindowAreReadAsTheCalendarsAre)
{
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                            "BEGIN:VEVENT\r\nUID:once\r\nDTSTART:20240301T090000Z\r\nDTEND:20240301T100000Z\r\n"
                            "SUMMARY:Stand-up\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:daily\r\nDTSTART:20240227T120000Z\r\nDURATION:PT30M\r\n"
                            "RRULE:FREQ=DAILY\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:later\r\nDTSTART:20240305T090000Z\r\nSUMMARY:Later\r\nEND:VEVENT\r\n"
                            "END:VCALENDAR\r\n";
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    auto records = EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1));
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].identifier, QStringLiteral("once"));
    EXPECT_EQ(records[0].title, QStringLiteral("Stand-up"));
    EXPECT_EQ(records[0].location, QStringLiteral("Room 4"));
    EXPECT_EQ(records[0].start, QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(records[0].end, QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()));
    EXPECT_FALSE(records[0].isAllDay);
    EXPECT_EQ(records[1].identifier, QStringLiteral("daily"));
    EXPECT_FALSE(records[1].title.has_value());
    EXPECT_EQ(records[1].start, QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(records[1].end, QDateTime(QDate(2024, 3, 1), QTime(12, 30), QTimeZone::utc()));

    // Text that is no calendar gives no events.
    EXPECT_TRUE(EdsCalendarSource::eventsInICalendar("not a calendar", from, from.addDays(1)).isEmpty());
    EXPECT_TRUE(EdsCalendarSource::eventsInICalendar({}, from, from.addDays(1)).isEmpty());
}

// Rules that repeat without end are expanded from the window on, not from their first
// occurrence: one that repeats every second since years gives its capped first instances at once.
// Excluded and replaced occurrences stay out; zones named in the text are kept.
TEST(EdsCalendarText, openRulesAreExpandedInTheWindowOnlyAndCapped)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QByteArray flood = "BEGIN:VEVENT\r\nUID:flood\r\nDTSTART:20150101T000000Z\r\nDTEND:20150101T000001Z\r\n"
                             "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    const auto flooded = EdsCalendarSource::eventsInICalendar(flood, from, from.addMonths(1));
    ASSERT_EQ(flooded.size(), EdsCalendarSource::instancesPerEvent);
    EXPECT_EQ(flooded.first().start, from);
    EXPECT_EQ(flooded.last().start, from.addSecs(EdsCalendarSource::instancesPerEvent - 1));

    // Counted rules are walked from their start, within a bound; a repeating event whose start
    // cannot be read has nothing to show (the library would walk from year zero).
    const struct {
        const char *tag;
        QByteArray event;
        int instances;
    } rows[] = {
        {"counted", "DTSTART:20240229T090000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n", 2},
        {"counted without end in sight", "DTSTART:20150101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2000000000\r\n", 0},
        {"unreadable start", "DTSTART;TZID=Europe/Berlin:201501M-@1T000000\r\nRRULE:FREQ=SECONDLY\r\n", 0},
        {"two rules, one every second", "DTSTART:20150101T000000Z\r\nRRULE:FREQ=DAILY\r\nRRULE:FREQ=SECONDLY\r\n",
         EdsCalendarSource::instancesPerEvent},
        {"all day, daily, with an extra date", "DTSTART;VALUE=DATE:20150101\r\nRRULE:FREQ=YEARLY\r\n"
                                               "RDATE;VALUE=DATE:20240302\r\n", 1},
        {"all day, every second", "DTSTART;VALUE=DATE:20150101\r\nRRULE:FREQ=SECONDLY\r\n", -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray text = "BEGIN:VEVENT\r\nUID:r\r\n" + row.event + "END:VEVENT\r\n";
        const auto records = EdsCalendarSource::eventsInICalendar(text, from, from.addDays(3));
        if (row.instances >= 0)
            EXPECT_EQ(records.size(), row.instances);
        else
            EXPECT_LE(records.size(), EdsCalendarSource::instancesPerEvent);
    }

    const QByteArray daily = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                             "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;TZID=Europe/Berlin:20240101T090000\r\n"
                             "DURATION:PT1H\r\nRRULE:FREQ=DAILY\r\nEXDATE;TZID=Europe/Berlin:20240302T090000\r\n"
                             "SUMMARY:Daily\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:d\r\nRECURRENCE-ID;TZID=Europe/Berlin:20240303T090000\r\n"
                             "DTSTART;TZID=Europe/Berlin:20240303T110000\r\nDURATION:PT1H\r\nSUMMARY:Moved\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";
    auto records = EdsCalendarSource::eventsInICalendar(daily, from, from.addDays(4));
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    QStringList seen;
    for (const auto &record : records)
        seen << record.title.value_or(QString()) + QLatin1Char(' ') + record.start.toUTC().toString(Qt::ISODate) + QLatin1Char('-')
                    + record.end.toUTC().toString(u"HH:mm");
    EXPECT_EQ(seen, (QStringList{"Daily 2024-03-01T08:00:00Z-09:00", "Moved 2024-03-03T10:00:00Z-11:00",
                                 "Daily 2024-03-04T08:00:00Z-09:00"}));
}

// Above the query's cap the earliest occurrences by start are kept, whatever order the calendar
// holds them in, and the answer says that it was cut.
TEST(EdsCalendarText, aboveTheCapTheEarliestAreKeptAndTheCutIsSaid)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const int total = EdsCalendarSource::instancesPerQuery + 500;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Latest first, as a service may hand them over; one minute apart within the week.
    for (int i = total - 1; i >= 0; --i) {
        const QByteArray start = from.addSecs(60 * i).toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1();
        text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nDTSTART:" + start + "\r\nDURATION:PT30S\r\n"
            + "SUMMARY:E" + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    // A repeating one whose later occurrences fall after the cut.
    text += "BEGIN:VEVENT\r\nUID:hourly\r\nDTSTART:20240301T003010Z\r\nDURATION:PT10S\r\nRRULE:FREQ=HOURLY\r\n"
            "SUMMARY:Hourly\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    bool cut = false;
    const auto records = EdsCalendarSource::eventsInICalendar(text, from, from.addDays(7), &cut);
    EXPECT_TRUE(cut);
    ASSERT_EQ(records.size(), EdsCalendarSource::instancesPerQuery);
    EXPECT_EQ(records.first().identifier, QStringLiteral("e0"));
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const auto &a, const auto &b) { return a.start < b.start; }));
    // Each minute until the cut, plus the hourly event's occurrences among them.
    const int hourly = int(std::count_if(records.begin(), records.end(),
                                         [](const auto &r) { return r.identifier == QStringLiteral("hourly"); }));
    EXPECT_EQ(hourly, 33);  // 00:30:10 to 32:30:10, before the last kept minute (1966)
    EXPECT_EQ(records.last().identifier, QStringLiteral("e%1").arg(EdsCalendarSource::instancesPerQuery - hourly - 1));

    // Under the cap nothing is said.
    const QByteArray few = "BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20240301T090000Z\r\nEND:VEVENT\r\n";
    EXPECT_EQ(EdsCalendarSource::eventsInICalendar(few, from, from.addDays(7), &cut).size(), 1);
    EXPECT_FALSE(cut);
    // A flood beyond one event's cap is cut too.
    const QByteArray flood = "BEGIN:VEVENT\r\nUID:flood\r\nDTSTART:20150101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    EXPECT_EQ(EdsCalendarSource::eventsInICalendar(flood, from, from.addDays(7), &cut).size(),
              EdsCalendarSource::instancesPerEvent);
    EXPECT_TRUE(cut);
}

// Weekly rules keep their clock time in their own zone across a change of summer time, and their
// UTC time when written in UTC.
TEST(EdsCalendarText, weeklyRulesAcrossSummerTimeChanges)
{
    const struct {
        const char *tag;
        QByteArray start;
        QDate from;
        QStringList starts;  // in UTC
    } rows[] = {
        {"Berlin, into summer time", "DTSTART;TZID=Europe/Berlin:20240318T090000", QDate(2024, 3, 25),
         {"2024-03-25T08:00:00Z", "2024-04-01T07:00:00Z", "2024-04-08T07:00:00Z"}},
        {"Berlin, out of summer time", "DTSTART;TZID=Europe/Berlin:20240923T090000", QDate(2024, 10, 21),
         {"2024-10-21T07:00:00Z", "2024-10-28T08:00:00Z", "2024-11-04T08:00:00Z"}},
        {"New York, out of summer time", "DTSTART;TZID=America/New_York:20241021T093000", QDate(2024, 10, 28),
         {"2024-10-28T13:30:00Z", "2024-11-04T14:30:00Z", "2024-11-11T14:30:00Z"}},
        {"Sydney, out of summer time", "DTSTART;TZID=Australia/Sydney:20240325T090000", QDate(2024, 4, 1),
         {"2024-03-31T22:00:00Z", "2024-04-07T23:00:00Z", "2024-04-14T23:00:00Z"}},
        {"UTC across Berlin's change", "DTSTART:20240318T080000Z", QDate(2024, 3, 25),
         {"2024-03-25T08:00:00Z", "2024-04-01T08:00:00Z", "2024-04-08T08:00:00Z"}},
        {"UTC across New York's change", "DTSTART:20241021T133000Z", QDate(2024, 10, 28),
         {"2024-10-28T13:30:00Z", "2024-11-04T13:30:00Z", "2024-11-11T13:30:00Z"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray text = "BEGIN:VEVENT\r\nUID:w\r\n" + row.start + "\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY\r\n"
                                "END:VEVENT\r\n";
        // From the day before the first expected occurrence (in UTC), three weeks.
        const QDateTime from = row.from.addDays(-1).startOfDay(QTimeZone::utc());
        bool cut = true;
        QStringList starts;
        for (const auto &record : EdsCalendarSource::eventsInICalendar(text, from, from.addDays(21), &cut))
            starts << record.start.toUTC().toString(Qt::ISODate);
        EXPECT_EQ(starts, row.starts);
        EXPECT_FALSE(cut);
    }
}

// Rules that repeat within a day are walked from the window on in whole steps of their interval,
// so the window sees the occurrences a walk from the event's start would reach; a daily rule in a
// zone far east of UTC keeps the window's first day.
TEST(EdsCalendarText, rulesWithinADayKeepTheirStepFromTheStart)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const struct {
        const char *tag;
        QByteArray event;
        QStringList starts;  // the first three in the window, in UTC
    } rows[] = {
        // 80,305 hours after the start: a multiple of five.
        {"every five hours", "DTSTART:20150101T230000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=5\r\n",
         {"2024-03-01T00:00:00Z", "2024-03-01T05:00:00Z", "2024-03-01T10:00:00Z"}},
        // 4,819,680 minutes after the start: five more than a multiple of seven.
        {"every seven minutes", "DTSTART:20150101T000000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n",
         {"2024-03-01T00:02:00Z", "2024-03-01T00:09:00Z", "2024-03-01T00:16:00Z"}},
        {"every second, from late in the day", "DTSTART:20150101T235959Z\r\nRRULE:FREQ=SECONDLY\r\n",
         {"2024-03-01T00:00:00Z", "2024-03-01T00:00:01Z", "2024-03-01T00:00:02Z"}},
        {"every 90 minutes in Berlin", "DTSTART;TZID=Europe/Berlin:20240101T003000\r\nRRULE:FREQ=MINUTELY;INTERVAL=90\r\n",
         {"2024-03-01T01:00:00Z", "2024-03-01T02:30:00Z", "2024-03-01T04:00:00Z"}},
        // 15:00 in Auckland is 02:00 UTC the same day in March (summer time, UTC+13).
        {"daily, far east of UTC", "DTSTART;TZID=Pacific/Auckland:20240101T150000\r\nRRULE:FREQ=DAILY\r\n",
         {"2024-03-01T02:00:00Z", "2024-03-02T02:00:00Z", "2024-03-03T02:00:00Z"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray text = "BEGIN:VEVENT\r\nUID:r\r\n" + row.event + "END:VEVENT\r\n";
        QStringList starts;
        for (const auto &record : EdsCalendarSource::eventsInICalendar(text, from, from.addDays(3)))
            starts << record.start.toUTC().toString(Qt::ISODate);
        EXPECT_EQ(starts.mid(0, 3), row.starts);
    }
}

// Filters that no occurrence ever passes would keep the library walking to the year 2582, second
// by second, in one call: the walk ends at the window's end (open rules) or after the step bound
// (counted ones), and says that it was cut where the bound ended it.
TEST(EdsCalendarText, rulesWhoseFiltersNeverMatchEndTheirWalk)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const struct {
        const char *tag;
        QByteArray rule;
        bool cut;
    } rows[] = {
        {"open, every second, on the 30th of February", "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", false},
        {"open, every minute, on the 30th of February", "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30", false},
        {"counted, every second, on the 30th of February", "FREQ=SECONDLY;COUNT=5;BYMONTH=2;BYMONTHDAY=30", true},
        {"counted, every minute, on the 30th of February", "FREQ=MINUTELY;COUNT=5;BYMONTH=2;BYMONTHDAY=30", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray text = "BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20150101T000000Z\r\nRRULE:" + row.rule
            + "\r\nEND:VEVENT\r\n";
        bool cut = !row.cut;
        EXPECT_TRUE(EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1), &cut).isEmpty());
        EXPECT_EQ(cut, row.cut);
    }
}

// A duration beyond a century counts as a century: the calendar library adds a duration month by
// month, and millions of weeks held a query for a second.
TEST(EdsCalendarText, durationsBeyondACenturyCountAsOne)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc());
    const struct {
        const char *tag;
        QByteArray rule;
    } rows[] = {{"single", ""}, {"repeating", "RRULE:FREQ=DAILY\r\n"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray text = "BEGIN:VEVENT\r\nUID:long\r\nDTSTART:20240301T090000Z\r\nDURATION:P99999999W\r\n" + row.rule
            + "END:VEVENT\r\n";
        const auto records = EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1));
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().start, start);
        EXPECT_EQ(records.first().end, start.addDays(36525));
    }
    // A week stays a week.
    const QByteArray week = "BEGIN:VEVENT\r\nUID:week\r\nDTSTART:20240301T090000Z\r\nDURATION:P1W\r\nEND:VEVENT\r\n";
    const auto records = EdsCalendarSource::eventsInICalendar(week, from, from.addDays(1));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().end, start.addDays(7));
}
