#include "RestingIslandModel.h"

#include "ManualClock.h"
#include "Scheduler.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The clock beside the notch reads the wall clock in the machine's zone; the scheduler's own
// instants count from boot and would put it near midnight of 1 January 1970.
TEST(RestingIslandClock, showsTheWallTimeAndFollowsAWallClockChangeOnTheNextTick)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(u"en_US"_s));
    const QTimeZone zone = QTimeZone::systemTimeZone();
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(14, 5), zone));
    Scheduler scheduler{clock};
    RestingIslandModel model(nullptr, nullptr, scheduler);
    EXPECT_EQ(model.property("clockTime").toString(), u"2:05"_s);
    EXPECT_EQ(model.property("clockSuffix").toString(), u"PM"_s);

    clock.setWallTime(QDateTime(QDate(2026, 3, 4), QTime(0, 40), zone));
    clock.advance(15s);
    EXPECT_EQ(model.property("clockTime").toString(), u"12:40"_s);
    EXPECT_EQ(model.property("clockSuffix").toString(), u"AM"_s);
    QLocale::setDefault(previous);
}
