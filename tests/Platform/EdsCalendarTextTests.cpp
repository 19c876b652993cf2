#include "EdsCalendarSource.h"

#include <QHash>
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
// occurrence: one that repeats every second since years gives its capped first instances of each
// day at once, and each such day is named cut. Excluded and replaced occurrences stay out; zones
// named in the text are kept.
TEST(EdsCalendarText, openRulesAreExpandedInTheWindowOnlyAndCapped)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QByteArray flood = "BEGIN:VEVENT\r\nUID:flood\r\nDTSTART:20150101T000000Z\r\nDTEND:20150101T000001Z\r\n"
                             "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    QList<QDate> cutDays;
    const auto flooded = EdsCalendarSource::eventsInICalendar(flood, from, from.addMonths(1), &cutDays);
    constexpr int perDay = EdsCalendarSource::instancesPerEventAndDay;
    ASSERT_EQ(flooded.size(), 31 * perDay);
    for (int day = 0; day < 31; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(flooded[day * perDay].start, from.addDays(day));
        EXPECT_EQ(flooded[day * perDay + perDay - 1].start, from.addDays(day).addSecs(perDay - 1));
    }
    EXPECT_EQ(cutDays.size(), 31);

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
         3 * EdsCalendarSource::instancesPerEventAndDay},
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
            EXPECT_LE(records.size(), 3 * EdsCalendarSource::instancesPerEventAndDay);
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

// Every day of a month lists its events: an hourly event and one every quarter of an hour give
// each day all of theirs, also beside an event that repeats every second (its own cap cuts only
// its own occurrences, and says so).
TEST(EdsCalendarText, everyDayOfTheMonthListsItsRepeatingEvents)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QByteArray repeating = "BEGIN:VEVENT\r\nUID:hourly\r\nDTSTART:20240301T000000Z\r\nDURATION:PT30M\r\n"
                                 "RRULE:FREQ=HOURLY;UNTIL=20240401T000000Z\r\nSUMMARY:Hourly\r\nEND:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\nUID:quarter\r\nDTSTART:20240301T000500Z\r\nDURATION:PT5M\r\n"
                                 "RRULE:FREQ=MINUTELY;INTERVAL=15\r\nSUMMARY:Quarter\r\nEND:VEVENT\r\n";
    const QByteArray flood = "BEGIN:VEVENT\r\nUID:flood\r\nDTSTART:20150101T000000Z\r\nDURATION:PT1S\r\n"
                             "RRULE:FREQ=SECONDLY\r\nSUMMARY:Flood\r\nEND:VEVENT\r\n";
    const struct {
        const char *tag;
        QByteArray text;
        int cutDays;
    } rows[] = {
        {"alone", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + repeating + "END:VCALENDAR\r\n", 0},
        {"beside a flood", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + flood + repeating + "END:VCALENDAR\r\n", 31},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QList<QDate> cutDays;
        const auto records = EdsCalendarSource::eventsInICalendar(row.text, from, from.addMonths(1), &cutDays);
        EXPECT_EQ(cutDays.size(), row.cutDays);
        QHash<QDate, QHash<QString, int>> perDay;
        for (const auto &record : records)
            ++perDay[record.start.toUTC().date()][record.title.value_or(QString())];
        for (QDate day(2024, 3, 1); day.month() == 3; day = day.addDays(1)) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(perDay[day][QStringLiteral("Hourly")], 24);
            EXPECT_EQ(perDay[day][QStringLiteral("Quarter")], 96);
        }
    }
}

// Above a day's cap each day keeps its earliest occurrences by start, whatever order the calendar
// holds them in, and the answer names the days it cut; the days under the cap stay whole.
TEST(EdsCalendarText, aboveTheDaysCapTheEarliestAreKeptAndTheDayIsNamed)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    constexpr int cap = EdsCalendarSource::instancesPerDay;
    // 2,500 events one minute apart: the whole of the first day (1,440) and 1,060 of the second.
    const int total = 2500;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Latest first, as a service may hand them over.
    for (int i = total - 1; i >= 0; --i) {
        const QByteArray start = from.addSecs(60 * i).toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1();
        text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nDTSTART:" + start + "\r\nDURATION:PT30S\r\n"
            + "SUMMARY:E" + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    // A repeating one whose occurrences fall on every day.
    text += "BEGIN:VEVENT\r\nUID:hourly\r\nDTSTART:20240301T003010Z\r\nDURATION:PT10S\r\nRRULE:FREQ=HOURLY\r\n"
            "SUMMARY:Hourly\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    QList<QDate> cutDays;
    const auto records = EdsCalendarSource::eventsInICalendar(text, from, from.addDays(7), &cutDays);
    EXPECT_EQ(cutDays, (QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 2)}));
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const auto &a, const auto &b) { return a.start < b.start; }));
    QHash<QDate, QList<QString>> perDay;
    for (const auto &record : records)
        perDay[record.start.toUTC().date()].append(record.identifier);
    // The first day: its earliest minutes, the hourly event among them until 15:30:10.
    ASSERT_EQ(perDay[QDate(2024, 3, 1)].size(), cap);
    EXPECT_EQ(perDay[QDate(2024, 3, 1)].first(), QStringLiteral("e0"));
    EXPECT_EQ(perDay[QDate(2024, 3, 1)].count(QStringLiteral("hourly")), 16);
    EXPECT_EQ(perDay[QDate(2024, 3, 1)].last(), QStringLiteral("e%1").arg(cap - 16 - 1));
    // The second day the same from its own start.
    ASSERT_EQ(perDay[QDate(2024, 3, 2)].size(), cap);
    EXPECT_EQ(perDay[QDate(2024, 3, 2)].first(), QStringLiteral("e1440"));
    // The others whole.
    for (QDate day(2024, 3, 3); day < QDate(2024, 3, 8); day = day.addDays(1))
        EXPECT_EQ(perDay[day], QList<QString>(24, QStringLiteral("hourly")));

    // Under the cap nothing is said.
    const QByteArray few = "BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20240301T090000Z\r\nEND:VEVENT\r\n";
    EXPECT_EQ(EdsCalendarSource::eventsInICalendar(few, from, from.addDays(7), &cutDays).size(), 1);
    EXPECT_TRUE(cutDays.isEmpty());
    // A window that starts within a day counts its first day from there, in the zone it is given in.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime evening(QDate(2024, 3, 1), QTime(21, 0), berlin);
    const QByteArray flood = "BEGIN:VEVENT\r\nUID:flood\r\nDTSTART:20150101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n";
    const auto flooded = EdsCalendarSource::eventsInICalendar(flood, evening, evening.addDays(1), &cutDays);
    EXPECT_EQ(cutDays, (QList<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 2)}));
    ASSERT_EQ(flooded.size(), 2 * EdsCalendarSource::instancesPerEventAndDay);
    EXPECT_EQ(flooded.first().start, evening);
    EXPECT_EQ(flooded[EdsCalendarSource::instancesPerEventAndDay].start, QDateTime(QDate(2024, 3, 2), QTime(0, 0), berlin));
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
        QList<QDate> cutDays{from.date()};
        QStringList starts;
        for (const auto &record : EdsCalendarSource::eventsInICalendar(text, from, from.addDays(21), &cutDays))
            starts << record.start.toUTC().toString(Qt::ISODate);
        EXPECT_EQ(starts, row.starts);
        EXPECT_TRUE(cutDays.isEmpty());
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
        QList<QDate> cutDays;
        EXPECT_TRUE(EdsCalendarSource::eventsInICalendar(text, from, from.addDays(1), &cutDays).isEmpty());
        EXPECT_EQ(!cutDays.isEmpty(), row.cut);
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
