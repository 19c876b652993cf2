#include "AudioControlStore.h"
#include "AudioOutputBackend.h"
#include "PulseAudioHardware.h"

#include "ManualClock.h"
#include "Scheduler.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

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

} // namespace

TEST(PulseAudio, sinksAreOutputsWithChannelLevelsAndAMuteSwitch)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs on the private sound server of its script";
    PulseAudioHardware hardware;
    ASSERT_TRUE(hardware.isConnected());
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
    PulseAudioHardware hardware;
    ASSERT_TRUE(hardware.isConnected());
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
