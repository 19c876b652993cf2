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
