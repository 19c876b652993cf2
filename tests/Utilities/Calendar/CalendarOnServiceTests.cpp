#include "CalendarStore.h"
#include "EdsCalendarSource.h"
#include "ManualClock.h"
#include "MonthCalendarModel.h"
#include "Scheduler.h"

#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The month panel's model over the store over the desktop's calendar service, in UTC, the day
// being `today`.
struct ServiceRig {
    explicit ServiceRig(const QDateTime &today)
        : clock(today)
    {
    }
    ManualClock clock;
    Scheduler scheduler{clock};
    EdsCalendarSource calendar;
    int dismissed = 0;
    CalendarStore store{{scheduler, calendar, QTimeZone::utc(), QLocale::c(), [this] { ++dismissed; }, [] {}}};
    MonthCalendarModel panel;

    // Titles of the selected day's rows ("Week 12" counts as "Week") and how many of each.
    QHash<QString, int> selectedDayTitles()
    {
        QHash<QString, int> titles;
        for (const QVariantMap &row : panel.dayEvents()->rows())
            ++titles[row[u"title"_s].toString().section(u' ', 0, 0)];
        return titles;
    }
};

} // namespace

// The real calendar service, seeded by its script: an hourly event and one every quarter of an
// hour through April 2026, 5,000 events in the week of 4 May, and an event that repeats every
// second. Every day the user selects lists its events; the days the flood fills say that only
// their earliest are shown.
TEST(CalendarOnService, everySelectedDayListsItsEvents)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_CALENDAR"))
        GTEST_SKIP() << "runs on the private calendar service of its script";
    ServiceRig rig(QDateTime(QDate(2026, 4, 20), QTime(12, 0), QTimeZone::utc()));
    rig.panel.setStore(&rig.store);
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.store.calendarAccessGranted(); }, 60000));
    rig.panel.appear();
    const QString cut = u"This day holds more events than can be read at once: the earliest are shown."_s;
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.panel.dayNote() != u"Reading the calendar…"_s; }, 30000));
    for (QDate day(2026, 4, 1); day.month() == 4; day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        rig.panel.selectDay(day.startOfDay(QTimeZone::utc()));
        const QHash<QString, int> titles = rig.selectedDayTitles();
        EXPECT_EQ(titles.value(u"Hourly"_s), 24);
        EXPECT_EQ(titles.value(u"Quarter"_s), 96);
        EXPECT_EQ(rig.panel.dayNote(), cut);
    }

    rig.panel.nextMonth();
    EXPECT_EQ(rig.panel.monthTitle(), u"May 2026"_s);
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.panel.dayNote() != u"Reading the calendar…"_s; }, 30000));
    for (QDate day(2026, 5, 3); day <= QDate(2026, 5, 11); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        rig.panel.selectDay(day.startOfDay(QTimeZone::utc()));
        const int week = day < QDate(2026, 5, 4) || day > QDate(2026, 5, 10) ? 0 : day == QDate(2026, 5, 10) ? 680 : 720;
        EXPECT_EQ(rig.selectedDayTitles().value(u"Week"_s), week);
        EXPECT_EQ(rig.panel.dayNote(), cut) << "never \"No events on this day\"";
    }
}

// No calendar service on the bus (the script arranges it): the panel says so and offers to look
// again, which keeps the island open and says the same once the service is still missing.
TEST(CalendarWithoutService, thePanelOffersToLookAgainAndKeepsTheIsland)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALENDAR_SERVICE_ABSENT"))
        GTEST_SKIP() << "runs on the private bus of its script, without the calendar service";
    const QString missing = u"No calendar service is running (Evolution Data Server)."_s;
    ServiceRig rig(QDateTime(QDate(2026, 4, 20), QTime(12, 0), QTimeZone::utc()));
    rig.panel.setStore(&rig.store);
    rig.panel.appear();
    ASSERT_TRUE(QTest::qWaitFor([&rig, &missing] { return rig.store.calendarMessage() == missing; }, 15000));
    EXPECT_FALSE(rig.store.calendarAccessGranted());
    EXPECT_EQ(rig.panel.accessButtonTitle(), u"Try again"_s);
    EXPECT_EQ(rig.store.settingsAccessButtonTitle(), u"Try again"_s);

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        rig.panel.requestAccess();
        EXPECT_TRUE(rig.store.requestingCalendarAccess());
        EXPECT_EQ(rig.store.calendarMessage(), u"Looking for the calendar service…"_s);
        ASSERT_TRUE(QTest::qWaitFor([&rig] { return !rig.store.requestingCalendarAccess(); }, 15000));
        EXPECT_EQ(rig.store.calendarMessage(), missing);
        EXPECT_EQ(rig.panel.accessButtonTitle(), u"Try again"_s);
    }
    EXPECT_EQ(rig.dismissed, 0) << "nothing asks the user anything: the island stays";
}
