// GLib's headers come before Qt's (Qt's keywords would break them): the test counts GLib's own
// warnings.
#include <glib.h>

#include "EdsCalendarSource.h"
#include "EdsReminderSource.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

std::atomic<int> glibComplaints = 0;

// Counts GLib's criticals and warnings (the library's failed assertions), from any thread.
void countComplaint(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        ++glibComplaints;
    g_log_default_handler(domain, level, message, nullptr);
}

template <typename Source>
std::pair<bool, QString> accessAnswer(Source &source)
{
    std::optional<std::pair<bool, QString>> answer;
    source.requestFullAccess(&source, [&answer](bool granted, const QString &error) { answer = std::pair{granted, error}; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000))
        return {false, u"no answer"_s};
    return *answer;
}

} // namespace

// No calendar service on the session bus, as the script arranges it: none at all (the library
// then gives an empty source registry), or the service's activation files without its program
// (the bus's activation fails). Both are said in one sentence, by the calendar and the reminders,
// and adding reminders makes the library complain of nothing.
TEST(EdsWithoutService, theCalendarAndTheRemindersSayThatNoServiceRuns)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALENDAR_SERVICE_ABSENT"))
        GTEST_SKIP() << "runs on the private bus of its script, without the calendar service";
    const QString missing = u"No calendar service is running (Evolution Data Server)."_s;
    const GLogFunc previous = g_log_set_default_handler(countComplaint, nullptr);
    glibComplaints = 0;
    {
        EdsCalendarSource calendar;
        int changes = 0;
        QObject::connect(&calendar, &CalendarSource::storeChanged, [&changes] { ++changes; });
        EXPECT_NE(calendar.authorizationStatus(), CalendarSource::Authorization::fullAccess);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar.unavailableReason().isEmpty(); }, 15000));
        EXPECT_EQ(calendar.unavailableReason(), missing);
        EXPECT_EQ(changes, 1) << "the status read's finding is reported";
        EXPECT_NE(calendar.authorizationStatus(), CalendarSource::Authorization::fullAccess)
            << "a registry with no service behind it is no access";
        EXPECT_EQ(accessAnswer(calendar), std::pair(false, missing));

        EdsReminderSource reminders;
        EXPECT_EQ(accessAnswer(reminders), std::pair(false, missing));
        for (int add = 0; add < 2; ++add) {
            std::optional<std::optional<QString>> saved;
            reminders.save(NewReminder{u"Call Sam"_s, std::nullopt}, &reminders,
                           [&saved](const std::optional<QString> &error) { saved = error; });
            ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved.has_value(); }, 15000));
            EXPECT_EQ(*saved, std::optional(missing));
        }
        EXPECT_NE(reminders.authorizationStatus(), ReminderSource::Authorization::fullAccess);
    }
    EXPECT_EQ(glibComplaints.load(), 0) << "the library complained (see above)";
    g_log_set_default_handler(previous, nullptr);
}
