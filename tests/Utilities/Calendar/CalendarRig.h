#pragma once

#include "CalendarStore.h"

#include "FakeCalendarSource.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <memory>

// The island's calendar store over a fake calendar, on a manual clock in Berlin.
namespace CalendarRig {
inline const QTimeZone berlin("Europe/Berlin");

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

inline CalendarEventRecord event(const QString &id, std::optional<QString> title, QDateTime start, QDateTime end,
                                 bool allDay = false)
{
    return {id, title, start, end, allDay, std::nullopt};
}

struct Harness {
    ManualClock clock{at(2026, 3, 17, 9).toUTC()};
    Scheduler scheduler{clock};
    FakeCalendarSource calendar;
    std::unique_ptr<CalendarStore> calendarStore;
    int dismissed = 0;
    QLocale locale{QLocale::English, QLocale::Germany};

    CalendarStore &makeCalendar()
    {
        calendarStore = std::make_unique<CalendarStore>(CalendarStore::Services{
            scheduler, calendar, berlin, locale, [this] { ++dismissed; }, [] {}});
        return *calendarStore;
    }
};
} // namespace CalendarRig
