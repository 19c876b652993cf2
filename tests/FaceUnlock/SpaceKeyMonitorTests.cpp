#include "EvdevKeyboardWatcher.h"
#include "FallbackKeyboardWatcher.h"
#include "FakeKeyboardWatcher.h"
#include "LogCapture.h"
#include "Log.h"
#include "SpaceKeyMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SpaceKeyMonitor, startsOnceAndRetriesAfterAFailedOpen)
{
    FakeKeyboardWatcher watcher;
    SpaceKeyMonitor monitor(watcher);
    monitor.stop();  // stopping a stopped monitor does nothing
    watcher.setOpenFails(true);
    monitor.start();
    EXPECT_FALSE(monitor.isStarted());
    watcher.setOpenFails(false);
    monitor.start();
    monitor.start();
    EXPECT_TRUE(monitor.isStarted());
    EXPECT_EQ(watcher.openAttempts(), 2);
    monitor.stop();
    EXPECT_FALSE(watcher.isStarted());
}

TEST(SpaceKeyMonitor, eachWatchedPressCallsTheHandlerAfterTheReport)
{
    FakeKeyboardWatcher watcher;
    SpaceKeyMonitor monitor(watcher);
    int calls = 0;
    monitor.onSpaceKeyDown = [&] { ++calls; };
    monitor.start();
    watcher.press(WatchedKey::space);
    EXPECT_EQ(calls, 0) << "the handler never runs inside the watcher's report";
    watcher.press(WatchedKey::returnKey);
    watcher.press(WatchedKey::escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
    monitor.stop();
    watcher.press(WatchedKey::space);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

TEST(SpaceKeyMonitor, onlyPressesOfTheThreeKeysLeaveTheWatcher)
{
    struct Row {
        const char *tag;
        unsigned type, code;
        int value;
        std::optional<WatchedKey> key;
    } rows[] = {
        {"space press", EV_KEY, KEY_SPACE, 1, WatchedKey::space},
        {"return press", EV_KEY, KEY_ENTER, 1, WatchedKey::returnKey},
        {"escape press", EV_KEY, KEY_ESC, 1, WatchedKey::escape},
        {"space release", EV_KEY, KEY_SPACE, 0, std::nullopt},
        {"space auto-repeat", EV_KEY, KEY_SPACE, 2, std::nullopt},
        {"keypad enter", EV_KEY, KEY_KPENTER, 1, std::nullopt},
        {"letter", EV_KEY, KEY_A, 1, std::nullopt},
        {"scan code of space", EV_MSC, KEY_SPACE, 1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(EvdevKeyboardWatcher::watchedKeyFor(row.type, row.code, row.value), row.key);
    }
}

// Linux has no prompt: asking is one look at whether the keyboards may be read.
TEST(SpaceKeyMonitor, askingForAccessAsksTheWatcher)
{
    FakeKeyboardWatcher watcher;
    SpaceKeyMonitor monitor(watcher);
    for (const auto &[access, answer] : {std::pair{InputAccess::granted, true}, std::pair{InputAccess::denied, false},
                                         std::pair{InputAccess::notDetermined, false}}) {
        watcher.setAccess(access);
        const int before = watcher.requestCount();
        EXPECT_EQ(monitor.requestInputDeviceAccess(), answer);
        EXPECT_EQ(watcher.requestCount() - before, 1);
    }
}

// A start that reads no keyboard says which devices could not be opened and why, in this
// system's words.
TEST(SpaceKeyMonitor, aStartThatReadsNoKeyboardNamesTheDevicesItCouldNotOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A device node that went away (its link left behind) and a file that is no input device.
    ASSERT_TRUE(QFile::link(folder.filePath(u"gone"_s), folder.filePath(u"event3"_s)));
    QFile plain(folder.filePath(u"event0"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString refused = folder.filePath(u"event3"_s) + u" (No such file or directory)"_s;

    EvdevKeyboardWatcher devices(folder.path());
    QString failure;
    EXPECT_FALSE(devices.start(&failure));
    EXPECT_EQ(failure, u"could not open "_s + refused);
    EXPECT_EQ(devices.unreadableReason(), u"could not open "_s + refused);

    // Through the fallback, which does not start a watcher that may not read, as the application has it.
    FallbackKeyboardWatcher watcher({&devices});
    SpaceKeyMonitor monitor(watcher);
    LogCapture log;
    monitor.start();
    EXPECT_FALSE(monitor.isStarted());
    EXPECT_TRUE(log.contains(refused)) << log.lines().join(u'\n').toStdString();
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(u"IOHID"_s) || line.contains(u"xcode"_s, Qt::CaseInsensitive)) << line.toStdString();

    // Nothing refused: it says that no keyboard is there.
    QFile::remove(folder.filePath(u"event3"_s));
    EXPECT_FALSE(devices.start(&failure));
    EXPECT_EQ(failure, u"no keyboard among the input devices in "_s + folder.path());
}

// The information line names the keyboard reading in this system's words, not another platform's.
TEST(SpaceKeyMonitor, theAccessLineNamesTheKeyboardReading)
{
    FakeKeyboardWatcher watcher;
    SpaceKeyMonitor monitor(watcher);
    watcher.setAccess(InputAccess::granted);
    auto &category = const_cast<QLoggingCategory &>(lcInputDeviceAccess());
    const bool wasOn = category.isInfoEnabled();
    category.setEnabled(QtInfoMsg, true);
    LogCapture log;
    monitor.inputDeviceAccess();
    category.setEnabled(QtInfoMsg, wasOn);
    EXPECT_TRUE(log.contains(QStringLiteral("keyboard reading access -> granted"))) << log.lines().join(u'\n').toStdString();
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("xcode"), Qt::CaseInsensitive)) << line.toStdString();
}

TEST(SpaceKeyMonitor, anEmptyDeviceFolderIsNotDetermined)
{
    EvdevKeyboardWatcher watcher(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces"));
    EXPECT_EQ(watcher.access(), InputAccess::notDetermined);
    QString failure;
    EXPECT_FALSE(watcher.start(&failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST(FallbackKeyboardWatcher, readsThroughTheFirstWatcherThatMay)
{
    struct Row {
        const char *tag;
        InputAccess devices, server;
        InputAccess access;
        int started;  // 0: the devices, 1: the server, -1: none
    } rows[] = {
        {"devices readable", InputAccess::granted, InputAccess::granted, InputAccess::granted, 0},
        {"devices closed: the server's raw events", InputAccess::denied, InputAccess::granted, InputAccess::granted, 1},
        {"neither", InputAccess::denied, InputAccess::denied, InputAccess::denied, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeKeyboardWatcher devices;
        FakeKeyboardWatcher server;
        devices.setAccess(row.devices);
        server.setAccess(row.server);
        FallbackKeyboardWatcher watcher({&devices, &server});
        EXPECT_EQ(watcher.access(), row.access);
        QList<WatchedKey> seen;
        QObject::connect(&watcher, &KeyboardWatcher::keyPressed, [&](WatchedKey key) { seen << key; });
        EXPECT_EQ(watcher.start(nullptr), row.started >= 0);
        EXPECT_EQ(devices.isStarted(), row.started == 0);
        EXPECT_EQ(server.isStarted(), row.started == 1);
        // Only the running watcher's keys count: no press is reported twice.
        devices.press(WatchedKey::space);
        server.press(WatchedKey::escape);
        EXPECT_EQ(seen, row.started == 0   ? QList<WatchedKey>{WatchedKey::space}
                        : row.started == 1 ? QList<WatchedKey>{WatchedKey::escape}
                                           : QList<WatchedKey>{});
        watcher.stop();
        EXPECT_FALSE(devices.isStarted() || server.isStarted());
    }
}
