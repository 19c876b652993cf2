#include "EdsCalendarSource.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

// The desktop calendar service for real: the script seeds the user's local calendar with a timed
// event, an all-day event and a weekly one before the service starts on a private bus.
TEST(EdsCalendar, readsTheSeededEventsWithTheirRepeats)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_CALENDAR"))
        GTEST_SKIP() << "runs on the private calendar service of its script";
    EdsCalendarSource source;
    ASSERT_EQ(source.authorizationStatus(), CalendarSource::Authorization::fullAccess);

    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(2026, 3, 22), QTime(0, 0), QTimeZone::utc());
    QList<CalendarEventRecord> events = source.events(from, to);
    std::sort(events.begin(), events.end(),
              [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });

    QStringList seen;
    for (const CalendarEventRecord &event : events)
        seen << QStringLiteral("%1 %2%3").arg(event.title.value_or(QStringLiteral("?")),
                                             event.start.toUTC().toString(Qt::ISODate),
                                             event.isAllDay ? QStringLiteral(" all day") : QString());
    EXPECT_EQ(seen, (QStringList{
                        "Stand-up 2026-03-02T09:00:00Z",
                        "Planning 2026-03-04T13:30:00Z",
                        "Stand-up 2026-03-09T09:00:00Z",
                        "Holiday 2026-03-10T00:00:00Z all day",
                        "Stand-up 2026-03-16T09:00:00Z",
                    }));
    const auto planning = std::find_if(events.begin(), events.end(), [](const CalendarEventRecord &event) {
        return event.title == QStringLiteral("Planning");
    });
    ASSERT_NE(planning, events.end());
    EXPECT_EQ(planning->location, QStringLiteral("Room 4"));
    EXPECT_EQ(planning->end.toUTC(), QDateTime(QDate(2026, 3, 4), QTime(14, 30), QTimeZone::utc()));

    // Outside the seeded range nothing comes back.
    EXPECT_TRUE(source.events(QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc()),
                              QDateTime(QDate(2025, 1, 31), QTime(0, 0), QTimeZone::utc()))
                    .isEmpty());
}
