#include "MainLoopWakeLog.h"

#include "ManualClock.h"
#include "NotchWeatherRimWindow.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArrayList linesOf(const QString &path, const QByteArray &kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList found;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.split('\t').value(1) == kind)
            found.append(line);
    return found;
}

// Whether the thread is waiting in poll() (the system call it is in, by its number on x86-64: poll
// or ppoll), so that what the test sends wakes it rather than being found on its way in.
bool isWaitingInPoll(pid_t thread)
{
    QFile syscall(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!syscall.open(QIODevice::ReadOnly))
        return false;
    const QByteArray number = syscall.readAll().split(' ').value(0).trimmed();
    return number == "7" || number == "271";
}

} // namespace

// A wake-up by a socket names the socket as its cause and, as what ran, the notifier's owner and
// the scheduler's task by the function that scheduled it.
TEST(MainLoopWakeLog, namesWhatWokeTheLoopAndWhatRan)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wakes.log"));
    std::unique_ptr<QObject> log = MainLoopWakeLog::start(*QCoreApplication::instance(), path);
    ASSERT_TRUE(log);
    EXPECT_FALSE(MainLoopWakeLog::start(*QCoreApplication::instance(), path)) << "one log at a time";

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ManualClock clock;
    Scheduler scheduler(clock);
    int runs = 0;
    ScheduledTask task = scheduler.after(std::chrono::seconds(1), [&runs] { ++runs; });
    QObject owner;
    owner.setObjectName(QStringLiteral("wakeSource"));
    QSocketNotifier notifier(pair[0], QSocketNotifier::Read, &owner);
    QEventLoop loop;
    std::atomic<int> handled = 0;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char byte;
        [[maybe_unused]] const auto got = ::read(pair[0], &byte, 1);
        clock.advance(std::chrono::seconds(1));
        ++handled;
        loop.quit();
    });
    // Each byte is sent once the loop waits in poll(); the second wake-up ends the first, whose line
    // is then written.
    const pid_t mainThread = ::gettid();
    std::atomic<int> sent = 0;
    std::thread sender([&] {
        const QDeadlineTimer limit(10000);
        for (int wake = 0; wake < 2 && !limit.hasExpired(); std::this_thread::yield()) {
            if (handled == wake && isWaitingInPoll(mainThread)) {
                [[maybe_unused]] const auto written = ::write(pair[1], "x", 1);
                sent = ++wake;
            }
        }
    });
    loop.exec();
    loop.exec();
    sender.join();
    ASSERT_EQ(sent, 2);
    log.reset();
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_EQ(runs, 1);

    bool found = false;
    for (const QByteArray &line : linesOf(path, "wake")) {
        const QByteArrayList fields = line.split('\t');
        // When, what woke it, what ran, how long it held the loop, and (long ones only) when each began.
        ASSERT_EQ(fields.size(), 6) << line.toStdString();
        bool whole = false;
        EXPECT_GE(fields[4].toLongLong(&whole), 0) << line.toStdString();
        EXPECT_TRUE(whole) << line.toStdString();
        if (!fields[3].contains("socket notifier of QObject \"wakeSource\""))
            continue;
        found = true;
        EXPECT_TRUE(fields[2].contains("unix:")) << line.toStdString();
        EXPECT_TRUE(fields[3].contains("task MainLoopWakeLog_namesWhatWokeTheLoopAndWhatRan_Test::TestBody()::{lambda()"))
            << line.toStdString();
    }
    EXPECT_TRUE(found) << "no wake-up by the socket in the log:\n" << linesOf(path, "wake").join('\n').toStdString();
}

TEST(MainLoopWakeLog, recordsEveryFrameAWindowDraws)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wakes.log"));
    std::unique_ptr<QObject> log = MainLoopWakeLog::start(*QCoreApplication::instance(), path);
    ASSERT_TRUE(log);
    QQuickWindow window;
    window.setObjectName(QStringLiteral("wakeLogWindow"));
    window.resize(40, 30);
    window.show();
    const auto frames = [&] {
        int drawn = 0;
        for (const QByteArray &line : linesOf(path, "frame"))
            drawn += line.endsWith("\tQQuickWindow \"wakeLogWindow\"");
        return drawn;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames() >= 1; }, 10000));
    const int before = frames();
    window.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames() > before; }, 10000));

    // A window that draws itself (the weather rim's) counts its frames too.
    ManualClock clock;
    Scheduler scheduler(clock);
    NotchWeatherRimWindow rim(scheduler);
    rim.setObjectName(QStringLiteral("wakeLogRim"));
    rim.setInputs({NotchWeatherScene::rain, true, 8, 12, NotchPanelStyle::pill});
    rim.setRimGeometry(QRectF(0, 0, 100, 66));
    rim.show();
    const auto rimFrames = [&] {
        int drawn = 0;
        for (const QByteArray &line : linesOf(path, "frame"))
            drawn += line.endsWith("\tNotchWeatherRimWindow \"wakeLogRim\"");
        return drawn;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return rim.isExposed() && rimFrames() >= 1; }, 10000));
    const int drawnBefore = rim.framesDrawn();
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(rim.framesDrawn() - drawnBefore, 3);
    EXPECT_EQ(rimFrames(), rim.framesDrawn());
}
