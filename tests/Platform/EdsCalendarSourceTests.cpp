// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsCalendarSource.h"

#include <QDBusConnection>
#include <QHash>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

using namespace std::chrono_literals;

// The longest pause of the main loop while waiting: a timer that should fire every 10 ms notes
// how late each turn comes.
class LoopLatency {
public:
    LoopLatency()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceLast.restart());
        });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longestMilliseconds() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

QList<CalendarEventRecord> answerOf(EdsCalendarSource &source, const QDateTime &from, const QDateTime &to,
                                    QList<QDate> *cutDays = nullptr)
{
    std::optional<QList<CalendarEventRecord>> answer;
    source.queryEvents(from, to, &source, [&answer, cutDays](const QList<CalendarEventRecord> &records,
                                                             const QList<QDate> &cut) {
        answer = records;
        if (cutDays)
            *cutDays = cut;
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000));
    QList<CalendarEventRecord> records = answer.value_or(QList<CalendarEventRecord>());
    std::sort(records.begin(), records.end(),
              [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
    return records;
}

} // namespace

// The desktop calendar service for real: the script seeds the user's local calendar with a timed
// event, an all-day event, a weekly one and one that repeats every second without end before the
// service starts on a private bus. Connecting and every query run off the main thread, which keeps
// turning; the flood is capped.
TEST(EdsCalendar, readsTheSeededEventsWithTheirRepeatsWhileTheLoopKeepsTurning)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_CALENDAR"))
        GTEST_SKIP() << "runs on the private calendar service of its script";
    LoopLatency latency;
    EdsCalendarSource source;
    int changes = 0;
    QObject::connect(&source, &CalendarSource::storeChanged, [&changes] { ++changes; });
    EXPECT_EQ(source.authorizationStatus(), CalendarSource::Authorization::notDetermined) << "answers at once";
    ASSERT_TRUE(QTest::qWaitFor(
        [&source] { return source.authorizationStatus() == CalendarSource::Authorization::fullAccess; }, 60000));
    EXPECT_GE(changes, 1) << "the granted access is announced";

    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(2026, 3, 22), QTime(0, 0), QTimeZone::utc());
    QList<QDate> cutDays;
    const QList<CalendarEventRecord> events = answerOf(source, from, to, &cutDays);
    EXPECT_EQ(cutDays.size(), 21) << "each day's later seconds of the flood were left out, and said";

    QStringList seen;
    int everySecond = 0;
    for (const CalendarEventRecord &event : events) {
        if (event.title == QStringLiteral("Every second")) {
            ++everySecond;
            continue;
        }
        seen << QStringLiteral("%1 %2%3").arg(event.title.value_or(QStringLiteral("?")),
                                             event.start.toUTC().toString(Qt::ISODate),
                                             event.isAllDay ? QStringLiteral(" all day") : QString());
    }
    EXPECT_EQ(seen, (QStringList{
                        "Stand-up 2026-03-02T09:00:00Z",
                        "Planning 2026-03-04T13:30:00Z",
                        "Stand-up 2026-03-09T09:00:00Z",
                        "Holiday 2026-03-10T00:00:00Z all day",
                        "Stand-up 2026-03-16T09:00:00Z",
                    }));
    EXPECT_EQ(everySecond, 21 * EdsCalendarSource::instancesPerEventAndDay) << "the flood is capped, each day's first seconds shown";
    const auto planning = std::find_if(events.begin(), events.end(), [](const CalendarEventRecord &event) {
        return event.title == QStringLiteral("Planning");
    });
    ASSERT_NE(planning, events.end());
    EXPECT_EQ(planning->location, QStringLiteral("Room 4"));
    EXPECT_EQ(planning->end.toUTC(), QDateTime(QDate(2026, 3, 4), QTime(14, 30), QTimeZone::utc()));

    // Before the first event begins nothing comes back.
    const QList<CalendarEventRecord> earlier = answerOf(source, QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                                        QDateTime(QDate(2024, 12, 31), QTime(0, 0), QTimeZone::utc()),
                                                        &cutDays);
    EXPECT_TRUE(earlier.isEmpty());
    EXPECT_TRUE(cutDays.isEmpty());
    EXPECT_LT(latency.longestMilliseconds(), 250) << "the main loop stalled";

    // An event added elsewhere (here through the library, as another program would) reaches the
    // source's views on its worker thread and is announced on the main thread.
    const int before = changes;
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_NE(registry, nullptr);
    ESource *calendar = e_source_registry_ref_default_calendar(registry);
    EClient *client = e_cal_client_connect_sync(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
    ASSERT_NE(client, nullptr);
    ICalComponent *added = i_cal_component_new_from_string(
        "BEGIN:VEVENT\r\nUID:added@brimlet.test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260305T100000Z\r\n"
        "DTEND:20260305T110000Z\r\nSUMMARY:Added\r\nEND:VEVENT\r\n");
    EXPECT_TRUE(e_cal_client_create_object_sync(E_CAL_CLIENT(client), added, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                                &error));
    g_clear_error(&error);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > before; }, 10000)) << "the change was announced";
    g_object_unref(added);
    g_object_unref(client);
    g_object_unref(calendar);
    g_object_unref(registry);

    // The calendar service ends (the test's own, started on its bus): the source connects again
    // (the bus starts a new one) and announces it; the next query reads the calendar as before.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const uint factory = bus->servicePid(QStringLiteral("org.gnome.evolution.dataserver.Calendar8")).value();
    ASSERT_GT(factory, 0u);
    const int beforeRestart = changes;
    ASSERT_EQ(::kill(pid_t(factory), SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > beforeRestart; }, 15000)) << "the restart was noticed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus->servicePid(QStringLiteral("org.gnome.evolution.dataserver.Calendar8")).value() != factory
                                             && bus->isServiceRegistered(QStringLiteral("org.gnome.evolution.dataserver.Calendar8")).value(); },
                                15000));
    QStringList afterRestart;
    for (const CalendarEventRecord &event : answerOf(source, from, to))
        if (event.title != QStringLiteral("Every second"))
            afterRestart << event.title.value_or(QString());
    EXPECT_EQ(afterRestart, (QStringList{"Stand-up", "Planning", "Added", "Stand-up", "Holiday", "Stand-up"}));
}

// Each day of a month the service holds lists all of its events: an hourly event and one every
// quarter of an hour through April, and a week of 5,000 events in May (720 a day), beside the
// event that repeats every second, which gives each day its first seconds and says that the day
// holds more.
TEST(EdsCalendar, everyDayOfAMonthListsItsEvents)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_CALENDAR"))
        GTEST_SKIP() << "runs on the private calendar service of its script";
    EdsCalendarSource source;
    source.authorizationStatus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&source] { return source.authorizationStatus() == CalendarSource::Authorization::fullAccess; }, 60000));

    const struct {
        const char *tag;
        QDate month;
        std::function<QHash<QString, int>(const QDate &)> expected;  // titles of a day and how many
    } rows[] = {
        {"April: hourly and every quarter of an hour", QDate(2026, 4, 1),
         [](const QDate &) { return QHash<QString, int>{{"Hourly", 24}, {"Quarter", 96}}; }},
        {"May: the busy week", QDate(2026, 5, 1),
         [](const QDate &day) {
             if (day < QDate(2026, 5, 4) || day > QDate(2026, 5, 10))
                 return QHash<QString, int>{};
             return QHash<QString, int>{{"Week", day == QDate(2026, 5, 10) ? 5000 - 6 * 720 : 720}};
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QDateTime from = row.month.startOfDay(QTimeZone::utc());
        QList<QDate> cutDays;
        const QList<CalendarEventRecord> events = answerOf(source, from, from.addMonths(1), &cutDays);
        QHash<QDate, QHash<QString, int>> perDay;
        for (const CalendarEventRecord &event : events) {
            const QString title = event.title.value_or(QString()).section(QLatin1Char(' '), 0, 0);
            ++perDay[event.start.toUTC().date()][title == QStringLiteral("Every") ? QStringLiteral("Every second") : title];
        }
        for (QDate day = row.month; day.month() == row.month.month(); day = day.addDays(1)) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            QHash<QString, int> expected = row.expected(day);
            expected.insert(QStringLiteral("Every second"), EdsCalendarSource::instancesPerEventAndDay);
            EXPECT_EQ(perDay.value(day), expected);
            EXPECT_TRUE(cutDays.contains(day)) << "the flood's own cap is said";
        }
    }
}
