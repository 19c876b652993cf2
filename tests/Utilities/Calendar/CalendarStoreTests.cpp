#include "MonthCalendarModel.h"
#include "CalendarRig.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace CalendarRig;
using namespace Qt::StringLiterals;

TEST(CalendarStore, upcomingWindowStableSortAndFirstFive)
{
    Harness h;
    const QDateTime now = at(2026, 3, 17, 9);
    for (int i = 7; i >= 0; --i)  // eight events, given latest first
        h.calendar.records.append(event(QString("e%1").arg(i), QString("Event %1").arg(i), now.addDays(i % 6).addSecs(3600),
                                        now.addDays(i % 6).addSecs(7200)));
    h.calendar.records.append(event("same-b", "B", now.addSecs(3600), now.addSecs(7200)));
    CalendarStore &store = h.makeCalendar();
    store.refreshCalendar();
    ASSERT_EQ(h.calendar.queries.size(), 2);  // the week, then the displayed month
    EXPECT_EQ(h.calendar.queries[0].first, now);
    // Across the change to summer time (29 March) the window ends at the same clock time.
    Harness later;
    later.clock.setWallTime(at(2026, 3, 25, 9).toUTC());
    later.makeCalendar().refreshCalendar();
    EXPECT_EQ(later.calendar.queries[0].second, at(2026, 4, 1, 9));
    EXPECT_EQ(later.calendar.queries[0].first.secsTo(later.calendar.queries[0].second), 7 * 86400 - 3600);

    QStringList ids;
    for (const auto &e : store.events())
        ids << e.id;
    // e6 and e0 start together, then "same-b": the service's order stays.
    EXPECT_EQ(ids, (QStringList{"e6", "e0", "same-b", "e7", "e1"}));
    EXPECT_EQ(store.calendarMessage(), "Upcoming events");
}

TEST(CalendarStore, titlesAndMonthIdentifiers)
{
    Harness h;
    const QDateTime start = at(2026, 3, 3, 10);
    h.calendar.records = {event("weekly", std::nullopt, start, start.addSecs(3600)),
                          event("weekly", "", start.addDays(7), start.addDays(7).addSecs(3600)),
                          event("half", "Half", start.addMSecs(500), start.addSecs(60))};
    CalendarStore &store = h.makeCalendar();
    store.refreshCalendar();
    const auto &month = store.monthEvents();
    ASSERT_EQ(month.size(), 3);
    EXPECT_EQ(month[0].title, "Untitled event");
    EXPECT_EQ(month[2].title, "");  // an empty title stays empty
    EXPECT_EQ(month[0].id, QString("weekly-%1.0").arg(start.toSecsSinceEpoch()));
    EXPECT_EQ(month[1].id, QString("half-%1.5").arg(start.toSecsSinceEpoch()));
    EXPECT_EQ(month[2].id, QString("weekly-%1.0").arg(start.addDays(7).toSecsSinceEpoch()));
    QSet<QString> unique;
    for (const auto &e : month)
        unique.insert(e.id);
    EXPECT_EQ(unique.size(), 3);
}

TEST(CalendarStore, accessRequestAnswersAndFailures)
{
    Harness h;
    h.calendar.status = CalendarSource::Authorization::notDetermined;
    CalendarStore &store = h.makeCalendar();
    store.requestCalendarAccess();
    store.requestCalendarAccess();  // ignored while one is under way
    EXPECT_EQ(h.calendar.accessRequests, 1);
    EXPECT_TRUE(store.requestingCalendarAccess());
    h.calendar.answerAccess(false, "the calendar service is not running");
    EXPECT_EQ(store.calendarMessage(), "Calendar access could not be requested: the calendar service is not running");
    EXPECT_FALSE(store.requestingCalendarAccess());
    store.requestCalendarAccess();
    h.calendar.answerAccess(true);
    EXPECT_TRUE(store.calendarAccessGranted());
    EXPECT_EQ(h.calendar.resets, 1);
    EXPECT_EQ(store.calendarMessage(), "No upcoming events this week.");
}

TEST(CalendarStore, aFailedRequestIsSaidWhenThePanelOpensAgain)
{
    // The request closes the island; the panel that opens next refreshes the store. The failure
    // stays in place of the prompt until access comes.
    const struct {
        const char *tag;
        bool granted;
        const char *error;
        const char *said;
    } rows[] = {
        {"no calendar service", false, "The name org.gnome.evolution.dataserver.Sources5 was not provided",
         "Calendar access could not be requested: The name org.gnome.evolution.dataserver.Sources5 was not provided"},
        {"refused without an error", false, "", "The calendar service did not give access to the calendars."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        Harness h;
        h.calendar.status = CalendarSource::Authorization::notDetermined;
        CalendarStore &store = h.makeCalendar();
        MonthCalendarModel panel;
        panel.setStore(&store);
        panel.appear();
        ASSERT_EQ(store.calendarMessage(), "Allow access to show upcoming events.");
        panel.requestAccess();
        EXPECT_EQ(h.dismissed, 1);
        h.calendar.answerAccess(row.granted, row.error);
        panel.appear();
        EXPECT_EQ(store.calendarMessage(), row.said);
        EXPECT_FALSE(store.calendarAccessGranted());
        EXPECT_EQ(panel.accessButtonTitle(), "Allow Calendar access");  // asking again stays possible
        // Access that comes later (the service started) clears it; losing it again prompts anew.
        h.calendar.status = CalendarSource::Authorization::fullAccess;
        panel.appear();
        EXPECT_TRUE(store.calendarAccessGranted());
        h.calendar.status = CalendarSource::Authorization::notDetermined;
        panel.appear();
        EXPECT_EQ(store.calendarMessage(), "Allow access to show upcoming events.");
    }
}

// No calendar service on the bus: the panel says so, at once and after a request, rather than
// showing an empty month or the bus's own error.
TEST(CalendarStore, noCalendarServiceIsSaid)
{
    const QString missing = u"No calendar service is running (Evolution Data Server)."_s;
    Harness h;
    h.calendar.status = CalendarSource::Authorization::notDetermined;
    CalendarStore &store = h.makeCalendar();
    MonthCalendarModel panel;
    panel.setStore(&store);
    panel.appear();
    EXPECT_EQ(store.calendarMessage(), "Allow access to show upcoming events.");

    // The first status read found no service: its report changes the message.
    h.calendar.unavailable = missing;
    h.calendar.change();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.calendarMessage(), missing);
    EXPECT_FALSE(store.calendarAccessGranted());
    EXPECT_TRUE(store.monthEvents().isEmpty());

    // Asking again meets the same missing service: said as such, not as a failed request.
    panel.requestAccess();
    h.calendar.answerAccess(false, u"Error calling StartServiceByName for org.gnome.evolution.dataserver.Sources5"_s);
    EXPECT_EQ(store.calendarMessage(), missing);
    panel.appear();
    EXPECT_EQ(store.calendarMessage(), missing);

    // A store made while the service is missing says it from the start.
    Harness later;
    later.calendar.status = CalendarSource::Authorization::notDetermined;
    later.calendar.unavailable = missing;
    EXPECT_EQ(later.makeCalendar().calendarMessage(), missing);
}

TEST(CalendarStore, monthsMoveAcrossYears)
{
    Harness h;
    CalendarStore &store = h.makeCalendar();
    store.loadMonth(at(2026, 1, 17, 15));
    EXPECT_EQ(store.displayedMonth(), at(2026, 1, 1));
    store.moveMonth(-1);
    EXPECT_EQ(store.displayedMonth(), at(2025, 12, 1));
    store.moveMonth(4);
    EXPECT_EQ(store.displayedMonth(), at(2026, 4, 1));
    // April in Berlin starts at 22:00 UTC (summer time).
    EXPECT_EQ(store.displayedMonth().toUTC(), QDateTime(QDate(2026, 3, 31), QTime(22, 0), QTimeZone::utc()));
    EXPECT_EQ(h.calendar.queries.last().second, at(2026, 5, 1));
}

// The calendar answers later, as the service does: the lists wait for the answers, and an answer to
// a month no longer shown (or to an older week) never replaces the newer one.
TEST(CalendarStore, answersArriveLaterAndOnlyTheNewestCounts)
{
    Harness h;
    h.calendar.deferAnswers = true;
    h.calendar.records = {event("mar", "March", at(2026, 3, 18, 10), at(2026, 3, 18, 11)),
                          event("apr", "April", at(2026, 4, 2, 10), at(2026, 4, 2, 11))};
    CalendarStore &store = h.makeCalendar();
    store.refreshCalendar();
    EXPECT_TRUE(store.events().isEmpty());
    store.moveMonth(1);  // April asked while March's answer is still out
    ASSERT_EQ(h.calendar.queries.size(), 3);
    h.calendar.answerQueries({2, 1, 0});  // April's answer first, then March's, then the week's
    ASSERT_EQ(store.monthEvents().size(), 1);
    EXPECT_EQ(store.monthEvents()[0].title, QStringLiteral("April"));
    ASSERT_EQ(store.events().size(), 1);
    EXPECT_EQ(store.calendarMessage(), QStringLiteral("Upcoming events"));

    // A refresh while the first answer is out: only the second is shown.
    store.refreshCalendar();
    h.calendar.records.clear();
    store.refreshCalendar();
    h.calendar.answerQueries({2, 3, 0, 1});
    EXPECT_TRUE(store.events().isEmpty());
    EXPECT_TRUE(store.monthEvents().isEmpty());
    EXPECT_EQ(store.calendarMessage(), QStringLiteral("No upcoming events this week."));
}

TEST(MonthCalendarModel, leadingBlanksAndCells)
{
    // Qt numbers weekdays 1 (Monday) to 7 (Sunday); the rule needs only the same numbering.
    const struct { const char *tag; QDate first; Qt::DayOfWeek firstWeekday; int blanks; int cells; } rows[] = {
        {"Sunday start, Monday first", QDate(2026, 3, 1), Qt::Monday, 6, 37},
        {"Sunday start, Sunday first", QDate(2026, 3, 1), Qt::Sunday, 0, 31},
        {"28 days starting on the first weekday", QDate(2027, 2, 1), Qt::Monday, 0, 28},
        {"Wednesday start, Saturday first", QDate(2026, 4, 1), Qt::Saturday, 4, 34},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MonthCalendarModel::leadingBlanks(row.first.dayOfWeek(), row.firstWeekday), row.blanks);
        const QList<QDate> days = MonthCalendarModel::monthDays(row.first.addDays(10), row.firstWeekday);
        EXPECT_EQ(days.size(), row.cells);
        EXPECT_EQ(days[row.blanks], row.first);
        EXPECT_FALSE(days.first().isValid() && row.blanks > 0);
    }
}

TEST(MonthCalendarModel, eventsBelongToDays)
{
    const struct { const char *tag; QDateTime start, end; QDate day; bool belongs; } rows[] = {
        {"overnight, first day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 10), true},
        {"overnight, second day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 11), true},
        {"overnight, third day", at(2026, 3, 10, 22), at(2026, 3, 11, 2), QDate(2026, 3, 12), false},
        {"no length at midnight", at(2026, 3, 11), at(2026, 3, 11), QDate(2026, 3, 11), true},
        {"ends at midnight", at(2026, 3, 10, 20), at(2026, 3, 11), QDate(2026, 3, 11), false},
        {"late on the short DST day", at(2026, 3, 29, 23, 30), at(2026, 3, 29, 23, 45), QDate(2026, 3, 29), true},
        {"late on the long DST day", at(2026, 10, 25, 23, 30), at(2026, 10, 25, 23, 45), QDate(2026, 10, 25), true},
        {"just after the long day", at(2026, 10, 26, 0, 10), at(2026, 10, 26, 1), QDate(2026, 10, 25), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const CalendarEventSummary summary{"id", "t", row.start, row.end, false, std::nullopt};
        EXPECT_EQ(MonthCalendarModel::belongsToDay(summary, row.day, berlin), row.belongs);
    }
}

TEST(MonthCalendarModel, navigationSelectsTheFirstDayAndTodayReturns)
{
    Harness h;
    h.calendar.records = {event("a", "Standup", at(2026, 2, 1, 9), at(2026, 2, 1, 10)),
                          event("b", "Trip", at(2026, 3, 17, 0), at(2026, 3, 18, 0), true)};
    CalendarStore &store = h.makeCalendar();
    MonthCalendarModel model;
    model.setStore(&store);
    model.appear();
    EXPECT_EQ(model.monthTitle(), "March 2026");
    ASSERT_EQ(model.dayEvents()->count(), 1);
    EXPECT_EQ(model.dayEvents()->value(0, "timeText"), "All day");
    model.previousMonth();
    EXPECT_EQ(model.monthTitle(), "February 2026");
    EXPECT_EQ(model.selectedDay(), at(2026, 2, 1));
    ASSERT_EQ(model.dayEvents()->count(), 1);
    EXPECT_EQ(model.dayEvents()->value(0, "title"), "Standup");
    // The weekday header starts on the locale's first weekday (Monday in Germany).
    EXPECT_EQ(model.weekdaySymbols().first(), "M");
    model.today();
    EXPECT_EQ(model.monthTitle(), "March 2026");
    int dots = 0;
    for (const QVariantMap &cell : model.cells()->rows())
        dots += cell["hasEvents"].toBool();
    EXPECT_EQ(dots, 1);
}

// Picking a day changes the two cells concerned and the day's list in place; the month's other
// cells stay as they are, and another month is a new set of cells.
TEST(MonthCalendarModel, pickingADayChangesOnlyTheCellsConcerned)
{
    Harness h;
    h.calendar.records = {event("b", "Trip", at(2026, 3, 17, 0), at(2026, 3, 18, 0), true),
                          event("c", "Dentist", at(2026, 3, 20, 8), at(2026, 3, 20, 9))};
    MonthCalendarModel model;
    model.setStore(&h.makeCalendar());
    model.appear();
    QSignalSpy cellChanges(model.cells(), &QAbstractItemModel::dataChanged);
    QSignalSpy cellResets(model.cells(), &QAbstractItemModel::modelReset);
    QSignalSpy eventInserts(model.dayEvents(), &QAbstractItemModel::rowsInserted);
    QSignalSpy eventRemovals(model.dayEvents(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy title(&model, &MonthCalendarModel::monthTitleChanged);
    model.selectDay(at(2026, 3, 20));
    EXPECT_EQ(cellChanges.count(), 2);
    EXPECT_EQ(eventRemovals.count(), 1);
    EXPECT_EQ(eventInserts.count(), 1);
    EXPECT_EQ(model.dayEvents()->value(0, "title"), "Dentist");
    EXPECT_EQ(title.count() + cellResets.count(), 0);
    model.nextMonth();
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(cellResets.count(), 0);
    EXPECT_EQ(model.cells()->value(model.cells()->indexOfKey("2026-04-01"), "day"), 1);
}

// A day's events show their start without seconds in every locale, the C locale's too.
TEST(MonthCalendarModel, startTimesWithoutSeconds)
{
    const struct { const char *tag; QLocale locale; const char *text; } rows[] = {
        {"C", QLocale::c(), "02:15"},
        {"English, Germany", QLocale(QLocale::English, QLocale::Germany), "02:15"},
        {"English, United States", QLocale(QLocale::English, QLocale::UnitedStates), "2:15 AM"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "02:15"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MonthCalendarModel::timeText(QTime(2, 15), row.locale), QString::fromUtf8(row.text));
    }

    // The day list itself, under the C locale.
    Harness h;
    h.locale = QLocale::c();
    h.calendar.records = {event("a", "Early", at(2026, 3, 17, 2, 15), at(2026, 3, 17, 3))};
    MonthCalendarModel model;
    model.setStore(&h.makeCalendar());
    model.appear();
    ASSERT_EQ(model.dayEvents()->count(), 1);
    EXPECT_EQ(model.dayEvents()->value(0, "timeText"), "02:15");
}

// A calendar that answers with only the earliest events of a day (above its cap): each selected
// day lists what it holds, a day cut so says it, and no day reads "No events on this day" while it
// has events. The week's list says it was cut only where that reaches its five.
TEST(CalendarStore, cutDaysAreSaidAndEveryDayListsItsEvents)
{
    Harness h;
    const QDateTime now = at(2026, 3, 17, 9);
    // 5,000 events in the week from now, latest first, two minutes apart: about 714 a day.
    for (int i = 4999; i >= 0; --i)
        h.calendar.records.append(event(QString("e%1").arg(i), QString("Event %1").arg(i), now.addSecs(120 * i + 60),
                                        now.addSecs(120 * i + 80)));
    h.calendar.answerCapPerDay = 1000;
    CalendarStore &store = h.makeCalendar();
    MonthCalendarModel model;
    model.setStore(&store);
    model.appear();
    ASSERT_FALSE(store.events().isEmpty());
    EXPECT_EQ(store.events().first().title, "Event 0");
    EXPECT_EQ(store.eventsCutNote(), "");
    QHash<QDate, int> perDay;
    for (const CalendarEventRecord &record : h.calendar.records)
        ++perDay[record.start.toTimeZone(berlin).date()];
    for (QDate day(2026, 3, 17); day <= QDate(2026, 3, 24); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        model.selectDay(day.startOfDay(berlin));
        EXPECT_EQ(model.dayEvents()->count(), perDay[day]);
        EXPECT_EQ(model.dayNote(), perDay[day] == 0 ? "No events on this day" : "");
    }

    // Ten times as many: each day keeps its earliest and says so; the week's five are still its
    // earliest.
    h.calendar.answerCapPerDay = 100;
    store.refreshCalendar();
    EXPECT_EQ(store.events().first().title, "Event 0");
    EXPECT_EQ(store.eventsCutNote(), "");
    for (QDate day(2026, 3, 17); day <= QDate(2026, 3, 23); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        model.selectDay(day.startOfDay(berlin));
        ASSERT_EQ(model.dayEvents()->count(), 100);
        EXPECT_EQ(model.dayNote(), "This day holds more events than can be read at once: the earliest are shown.");
        EXPECT_TRUE(model.cells()->value(model.cells()->indexOfKey(day.toString(Qt::ISODate)), "hasEvents").toBool());
    }
    // A day the calendar could not read in time has no events to show, and says so.
    h.calendar.answerCapPerDay = -1;
    h.calendar.records.clear();
    h.calendar.alsoCutDays = {QDate(2026, 3, 20)};
    store.refreshCalendar();
    model.selectDay(at(2026, 3, 20, 12));
    EXPECT_EQ(model.dayEvents()->count(), 0);
    EXPECT_EQ(model.dayNote(), "Not all of this day's events could be read.");
    model.selectDay(at(2026, 3, 21, 12));
    EXPECT_EQ(model.dayNote(), "No events on this day");

    // The week's list is cut when a day up to its last event lacks events.
    h.calendar.records = {event("x", "Only", at(2026, 3, 19, 10), at(2026, 3, 19, 11))};
    store.refreshCalendar();
    EXPECT_EQ(store.eventsCutNote(),
              "The calendar holds more events this week than can be read at once: the earliest are shown.");
    h.calendar.alsoCutDays.clear();
    store.refreshCalendar();
    EXPECT_EQ(store.eventsCutNote(), "");
}

// While the month's answer is on its way its days say so, not that they are empty.
TEST(CalendarStore, aMonthBeingReadSaysSo)
{
    Harness h;
    h.calendar.records = {event("a", "Standup", at(2026, 4, 2, 9), at(2026, 4, 2, 10))};
    h.calendar.deferAnswers = true;
    CalendarStore &store = h.makeCalendar();
    MonthCalendarModel model;
    model.setStore(&store);
    model.appear();
    EXPECT_EQ(model.dayNote(), "Reading the calendar…");
    h.calendar.answerQueries();
    EXPECT_EQ(model.dayNote(), "No events on this day");
    model.nextMonth();
    EXPECT_EQ(model.dayNote(), "Reading the calendar…");
    h.calendar.answerQueries();
    model.selectDay(at(2026, 4, 2));
    EXPECT_EQ(model.dayNote(), "");
    ASSERT_EQ(model.dayEvents()->count(), 1);
    // A refresh of the same month keeps what it shows until the answer comes.
    store.refreshCalendar();
    EXPECT_EQ(model.dayEvents()->count(), 1);
    EXPECT_EQ(model.dayNote(), "");
    h.calendar.answerQueries();
}

// A panel opened again starts as new, whichever month the one before was left at: today's month,
// today picked, today's events listed, or today's own words while the calendar is slow or the day
// was cut.
TEST(MonthCalendarModel, aPanelOpenedAgainStartsAtToday)
{
    const char *cutNote = "This day holds more events than can be read at once: the earliest are shown.";
    const struct {
        const char *tag;
        bool slow;
        QList<QDate> cutDays;
        int listed;  // today's events listed as the panel opens
        const char *note;
        const char *noteOnceRead;
    } rows[] = {
        {"answered at once", false, {}, 1, "", ""},
        {"a slow calendar", true, {}, 0, "Reading the calendar…", ""},
        {"today cut", false, {QDate(2026, 3, 17)}, 1, cutNote, cutNote},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        Harness h;
        h.calendar.records = {event("a", "Standup", at(2026, 3, 17, 10), at(2026, 3, 17, 11)),
                              event("b", "Trip", at(2026, 4, 2, 9), at(2026, 4, 2, 10))};
        CalendarStore &store = h.makeCalendar();
        {
            MonthCalendarModel left;
            left.setStore(&store);
            left.appear();
            left.nextMonth();
            ASSERT_EQ(left.monthTitle(), "April 2026");
        }
        h.calendar.deferAnswers = row.slow;
        h.calendar.alsoCutDays = row.cutDays;
        MonthCalendarModel reopened;
        reopened.setStore(&store);
        reopened.appear();
        EXPECT_EQ(reopened.monthTitle(), "March 2026");
        EXPECT_EQ(store.displayedMonth(), at(2026, 3, 1));
        EXPECT_EQ(reopened.selectedDay().toTimeZone(berlin).date(), QDate(2026, 3, 17));
        const int todayCell = reopened.cells()->indexOfKey("2026-03-17");
        ASSERT_GE(todayCell, 0);
        EXPECT_TRUE(reopened.cells()->value(todayCell, "isSelected").toBool());
        EXPECT_EQ(reopened.dayEvents()->count(), row.listed);
        EXPECT_EQ(reopened.dayNote(), QString::fromUtf8(row.note));
        h.calendar.answerQueries();
        ASSERT_EQ(reopened.dayEvents()->count(), 1);
        EXPECT_EQ(reopened.dayEvents()->value(0, "title"), "Standup");
        EXPECT_EQ(reopened.dayNote(), QString::fromUtf8(row.noteOnceRead));
    }
}
