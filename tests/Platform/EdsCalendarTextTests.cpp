#include "EdsCalendarSource.h"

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
