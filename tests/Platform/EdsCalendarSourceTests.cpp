// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsCalendarSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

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
                                    bool *cut = nullptr)
{
    std::optional<QList<CalendarEventRecord>> answer;
    source.queryEvents(from, to, &source, [&answer, cut](const QList<CalendarEventRecord> &records, bool wasCut) {
        answer = records;
        if (cut)
            *cut = wasCut;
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
    bool cut = false;
    const QList<CalendarEventRecord> events = answerOf(source, from, to, &cut);
    EXPECT_TRUE(cut) << "the flood's later seconds were left out";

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
    EXPECT_EQ(everySecond, EdsCalendarSource::instancesPerEvent) << "the flood is capped, its first seconds shown";
    const auto planning = std::find_if(events.begin(), events.end(), [](const CalendarEventRecord &event) {
        return event.title == QStringLiteral("Planning");
    });
    ASSERT_NE(planning, events.end());
    EXPECT_EQ(planning->location, QStringLiteral("Room 4"));
    EXPECT_EQ(planning->end.toUTC(), QDateTime(QDate(2026, 3, 4), QTime(14, 30), QTimeZone::utc()));

    // Before the first event begins nothing comes back.
    const QList<CalendarEventRecord> earlier = answerOf(source, QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                                        QDateTime(QDate(2024, 12, 31), QTime(0, 0), QTimeZone::utc()),
                                                        &cut);
    EXPECT_TRUE(earlier.isEmpty());
    EXPECT_FALSE(cut);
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
