#include "AudioControlStore.h"
#include "AudioOutputBackend.h"
#include "PulseAudioHardware.h"

#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// Runs pactl against the test's server; its trimmed output.
QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool onPrivateServer()
{
    return qEnvironmentVariableIsSet("BRIMLET_PRIVATE_PULSEAUDIO");
}

// Stops or starts the script's server again ("stop" or "start"); true when it did.
bool controlServer(const QString &command)
{
    QProcess process;
    process.start(qEnvironmentVariable("BRIMLET_PULSEAUDIO_CONTROL"), {command});
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Ends the server for one test and brings it back however the test ends.
struct ServerStopped {
    ServerStopped() { stopped = controlServer(QStringLiteral("stop")); }
    ~ServerStopped()
    {
        if (stopped && pactl({"info"}).isEmpty())
            controlServer(QStringLiteral("start"));
    }
    bool stopped = false;
};

} // namespace

TEST(PulseAudio, sinksAreOutputsWithChannelLevelsAndAMuteSwitch)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    ManualClock clock;
    Scheduler scheduler(clock);
    PulseAudioHardware hardware(scheduler);
    EXPECT_FALSE(hardware.isConnected()) << "connecting never waits";
    ASSERT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
    const auto devices = hardware.devices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2);
    QStringList names;
    for (quint32 device : *devices)
        names << hardware.name(device).value_or(QString());
    EXPECT_EQ(names, (QStringList{"Sink1", "Sink2"}));

    const quint32 second = devices->at(1);
    ASSERT_TRUE(hardware.setDefaultOutputDevice(second));
    EXPECT_EQ(hardware.defaultOutputDevice(), second);
    EXPECT_EQ(pactl({"get-default-sink"}), QStringLiteral("s2"));

    // Balance kept across the two channels, read back from the server.
    ASSERT_TRUE(hardware.setVolume(second, 1, 0.5f));
    ASSERT_TRUE(hardware.setVolume(second, 2, 0.25f));
    ASSERT_TRUE(hardware.setMuted(second, 0, true));
    EXPECT_EQ(pactl({"get-sink-mute", "s2"}), QStringLiteral("Mute: yes"));
    ASSERT_TRUE(AudioOutputBackend::setVolume(hardware, second, 0.8));
    EXPECT_NEAR(*hardware.volume(second, 1), 0.8f, 0.001f);
    EXPECT_NEAR(*hardware.volume(second, 2), 0.4f, 0.001f);
    EXPECT_EQ(pactl({"get-sink-mute", "s2"}), QStringLiteral("Mute: no"));
    EXPECT_FALSE(hardware.hasVolume(second, 0));
    EXPECT_EQ(hardware.channelCount(second), 2);
}

TEST(PulseAudio, theStoreFollowsChangesMadeElsewhere)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    ManualClock clock;
    Scheduler scheduler(clock);
    PulseAudioHardware hardware(scheduler);
    EXPECT_FALSE(hardware.isConnected()) << "connecting never waits";
    ASSERT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
    pactl({"set-default-sink", "s1"});
    pactl({"set-sink-volume", "s1", "30%"});
    AudioControlStore store(hardware, scheduler);
    EXPECT_EQ(store.message(), QStringLiteral("Sink1"));
    EXPECT_NEAR(store.volume(), 0.3, 0.01);

    QSignalSpy changes(&hardware, &AudioHardware::deviceChanged);
    pactl({"set-sink-volume", "s1", "70%"});
    ASSERT_TRUE(changes.wait(5000));
    clock.advance(120ms);
    EXPECT_NEAR(store.volume(), 0.7, 0.01);

    QSignalSpy system(&hardware, &AudioHardware::systemChanged);
    pactl({"set-default-sink", "s2"});
    ASSERT_TRUE(system.wait(5000));
    clock.advance(120ms);
    EXPECT_EQ(store.message(), QStringLiteral("Sink2"));
}

TEST(PulseAudio, outputsComeBackAfterTheServerRestarts)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    ManualClock clock;
    Scheduler scheduler(clock);
    PulseAudioHardware hardware(scheduler);
    EXPECT_FALSE(hardware.isConnected()) << "connecting never waits";
    ASSERT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
    pactl({"set-default-sink", "s1"});
    AudioControlStore store(hardware, scheduler);
    ASSERT_EQ(store.message(), QStringLiteral("Sink1"));

    {
        ServerStopped server;
        ASSERT_TRUE(server.stopped);
        ASSERT_TRUE(waitUntil([&] { return hardware.isRetryPending(); }));
        EXPECT_FALSE(hardware.isConnected());
        clock.advance(120ms);
        EXPECT_EQ(store.message(), AudioControlStore::noOutputMessage());
    }
    // The server is back; the next try finds it and the store reads the outputs again.
    ASSERT_FALSE(pactl({"info"}).isEmpty());
    pactl({"set-default-sink", "s2"});
    clock.advance(PulseAudioHardware::firstRetryDelay);
    EXPECT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
    clock.advance(120ms);
    EXPECT_EQ(store.message(), QStringLiteral("Sink2"));
    EXPECT_EQ(hardware.devices().value_or(QList<quint32>()).size(), 2);

    // Changes made elsewhere are followed on the new connection.
    QSignalSpy changes(&hardware, &AudioHardware::systemChanged);
    pactl({"set-default-sink", "s1"});
    ASSERT_TRUE(changes.wait(5000));
    clock.advance(120ms);
    EXPECT_EQ(store.message(), QStringLiteral("Sink1"));
}

TEST(PulseAudio, aServerThatComesLaterIsFoundWithGrowingPauses)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    ManualClock clock;
    Scheduler scheduler(clock);
    std::unique_ptr<PulseAudioHardware> hardware;
    std::unique_ptr<AudioControlStore> store;
    {
        ServerStopped server;
        ASSERT_TRUE(server.stopped);
        hardware = std::make_unique<PulseAudioHardware>(scheduler);
        EXPECT_FALSE(hardware->isConnected());
        EXPECT_TRUE(waitUntil([&] { return hardware->isRetryPending(); }));
        EXPECT_EQ(hardware->devices(), std::nullopt);
        store = std::make_unique<AudioControlStore>(*hardware, scheduler);
        EXPECT_EQ(store->message(), AudioControlStore::noOutputMessage());
        clock.advance(1s);  // first try again: still nothing
        EXPECT_TRUE(waitUntil([&] { return hardware->isRetryPending(); }));
        clock.advance(2s);  // second, after twice the pause
        EXPECT_TRUE(waitUntil([&] { return hardware->isRetryPending(); }));
        EXPECT_FALSE(hardware->isConnected());
    }
    // The next try is 4 s after the last one, not sooner.
    clock.advance(3s);
    EXPECT_FALSE(hardware->isConnected());
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return hardware->isConnected(); }));
    EXPECT_FALSE(hardware->isRetryPending());
    clock.advance(120ms);
    EXPECT_NE(store->message(), AudioControlStore::noOutputMessage());
    EXPECT_EQ(hardware->devices().value_or(QList<quint32>()).size(), 2);
}

// A socket that takes the connection and never answers, and a server that stops answering once
// connected: neither holds the caller longer than the request limit, and both are tried again.
TEST(PulseAudio, aServerThatNeverAnswersHoldsNothingUp)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    ManualClock clock;
    Scheduler scheduler(clock);
    {
        QTemporaryDir folder;
        QLocalServer silent;  // the kernel accepts connections for it; nobody ever reads them
        ASSERT_TRUE(silent.listen(folder.filePath(QStringLiteral("silent.sock"))));
        const QByteArray realServer = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + silent.fullServerName().toUtf8());
        QElapsedTimer elapsed;
        elapsed.start();
        PulseAudioHardware hardware(scheduler);
        EXPECT_EQ(hardware.devices(), std::nullopt);
        EXPECT_LT(elapsed.elapsed(), 100);
        qputenv("PULSE_SERVER", realServer);
        EXPECT_FALSE(hardware.isRetryPending());
        clock.advance(PulseAudioHardware::connectTimeLimit);
        EXPECT_TRUE(hardware.isRetryPending()) << "given up after the connect limit";
        clock.advance(PulseAudioHardware::firstRetryDelay);
        EXPECT_TRUE(waitUntil([&] { return hardware.isConnected(); })) << "the real server is found on the next try";
    }

    PulseAudioHardware hardware(scheduler);
    ASSERT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
    QFile pidFile(QFileInfo(qEnvironmentVariable("BRIMLET_PULSEAUDIO_CONTROL")).dir().filePath(QStringLiteral("pulseaudio.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t server = pid_t(pidFile.readAll().trimmed().toLongLong());
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(hardware.devices(), std::nullopt);
    EXPECT_EQ(hardware.devices(), std::nullopt);
    const qint64 waited = elapsed.elapsed();
    ::kill(server, SIGCONT);
    EXPECT_LT(waited, 2 * std::chrono::duration_cast<std::chrono::milliseconds>(PulseAudioHardware::requestTimeLimit).count())
        << "only the first request waits, and only for the limit";
    EXPECT_FALSE(hardware.isConnected());
    EXPECT_TRUE(waitUntil([&] { return hardware.isRetryPending(); }));
    clock.advance(PulseAudioHardware::firstRetryDelay);
    EXPECT_TRUE(waitUntil([&] { return hardware.isConnected(); }));
}
