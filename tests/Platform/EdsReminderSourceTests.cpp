#include "EdsReminderSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The list file with folded lines joined, as iCalendar writes long lines over several.
QString storedTasks()
{
    QFile file(qEnvironmentVariable("BRIMLET_PRIVATE_TASKS"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).replace(u"\r\n "_s, QString()).replace(u"\n "_s, QString());
}

// Saves through the service and waits for its answer: the error's description, if any.
std::optional<QString> saved(EdsReminderSource &source, const NewReminder &reminder)
{
    std::optional<std::optional<QString>> answer;
    source.save(reminder, &source, [&answer](const std::optional<QString> &error) { answer = error; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000))
        return u"no answer"_s;
    return *answer;
}

// The first status read starts connecting; the answer arrives without blocking the caller.
bool connected(EdsReminderSource &source)
{
    source.authorizationStatus();
    return QTest::qWaitFor(
        [&source] { return source.authorizationStatus() == ReminderSource::Authorization::fullAccess; }, 15000);
}

} // namespace

// The desktop's task service for real: the script starts it on a private bus over an empty home.
TEST(EdsReminders, savesATaskWithDueMinuteAndExactAlarm)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_TASKS"))
        GTEST_SKIP() << "runs on the private task service of its script";
    EdsReminderSource source;
    int changes = 0;
    QObject::connect(&source, &ReminderSource::authorizationChanged, [&changes] { ++changes; });
    ASSERT_TRUE(connected(source));
    EXPECT_EQ(changes, 1);

    const QDateTime due(QDate(2026, 6, 1), QTime(14, 30, 45), QTimeZone::utc());
    EXPECT_EQ(saved(source, NewReminder{u"Call Sam; bring notes, \"v2\""_s, due}), std::nullopt);
    EXPECT_EQ(saved(source, NewReminder{u"No due time"_s, std::nullopt}), std::nullopt);

    // The service writes its list file a moment after it answers.
    EXPECT_TRUE(QTest::qWaitFor([] { return storedTasks().contains(u"SUMMARY:No due time"_s); }, 10000));
    const QString tasks = storedTasks();
    EXPECT_TRUE(tasks.contains(u"SUMMARY:Call Sam\\; bring notes\\, \"v2\""_s)) << tasks.toStdString();
    const QString dueMinute = due.toLocalTime().toString(u"yyyyMMdd'T'HHmm'00'"_s);
    EXPECT_TRUE(tasks.contains(u"DUE:"_s + dueMinute)) << "local minute, seconds dropped";
    EXPECT_TRUE(tasks.contains(u"TRIGGER;VALUE=DATE-TIME:20260601T143045Z"_s)) << "the alarm keeps them";
    EXPECT_TRUE(tasks.contains(u"SUMMARY:No due time"_s));
    EXPECT_EQ(tasks.count(u"BEGIN:VALARM"_s), 1);
    EXPECT_EQ(tasks.count(u"DUE"_s), 1);

    // The task service ends (the test's own, started on its bus): the next save connects again.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const uint factory = bus->servicePid(u"org.gnome.evolution.dataserver.Calendar8"_s).value();
    ASSERT_GT(factory, 0u);
    ASSERT_EQ(::kill(pid_t(factory), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus->isServiceRegistered(u"org.gnome.evolution.dataserver.Calendar8"_s).value(); }, 10000));
    EXPECT_EQ(saved(source, NewReminder{u"After a restart"_s, std::nullopt}), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([] { return storedTasks().contains(u"SUMMARY:After a restart"_s); }, 10000));
}

TEST(EdsReminders, titleCannotAddPropertiesToTheTask)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_TASKS"))
        GTEST_SKIP() << "runs on the private task service of its script";
    EdsReminderSource source;
    EXPECT_EQ(saved(source, NewReminder{u"Line one\r\nDUE:19990101T000000\r\nEND:VTODO"_s, std::nullopt}), std::nullopt);
    const QString tasks = storedTasks();
    EXPECT_FALSE(tasks.contains(u"\nDUE:19990101"_s)) << tasks.toStdString();
}
