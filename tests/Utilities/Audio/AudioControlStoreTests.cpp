#include "AudioControlStore.h"
#include "AudioOutputBackend.h"
#include "FakeAudioHardware.h"

#include "ManualClock.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

using Device = FakeAudioHardware::Device;
using Control = FakeAudioHardware::Control;

Device mainControlDevice(float level = 0.4f)
{
    Device device;
    device.name = QStringLiteral("Speakers");
    device.volumes = {{0, Control{level}}, {1, Control{0.3f}}, {2, Control{0.3f}}};
    device.mutes = {{0, {}}};
    return device;
}

Device stereoDevice(float left, float right)
{
    Device device;
    device.name = QStringLiteral("Headphones");
    device.volumes = {{1, Control{left}}, {2, Control{right}}};
    device.mutes = {{0, {}}, {1, {}}, {2, {}}};
    return device;
}

QList<int> elements(const QList<AudioVolumeControl> &controls)
{
    QList<int> result;
    for (const AudioVolumeControl &control : controls)
        result << control.element;
    return result;
}

} // namespace

TEST(AudioOutputBackend, scaledLevelsKeepTheBalance)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char *tag;
        QList<float> levels;
        float target;
        QList<float> expected;
    };
    const Row rows[] = {
        {"loudest lands on the target", {0.5f, 0.25f}, 0.8f, {0.8f, 0.4f}},
        {"all silent get the target", {0, 0, 0}, 0.6f, {0.6f, 0.6f, 0.6f}},
        {"target above one is clamped", {1.0f, 0.5f}, 1.7f, {1.0f, 0.5f}},
        {"target below zero is zero", {0.4f}, -0.2f, {0}},
        {"not a number counts as zero", {0.4f, 0.2f}, nan, {0, 0}},
        {"empty stays empty", {}, 0.5f, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QList<float> scaled = AudioOutputBackend::scaledLevels(row.levels, row.target);
        ASSERT_EQ(scaled.size(), row.expected.size());
        for (qsizetype i = 0; i < scaled.size(); ++i)
            EXPECT_FLOAT_EQ(scaled[i], row.expected[i]);
    }
}

TEST(AudioOutputBackend, controlsPreferTheMainControlThenReadableChannels)
{
    struct Row {
        const char *tag;
        Device device;
        bool settable;
        QList<int> expected;
    };
    Device readOnlyMain = mainControlDevice();
    readOnlyMain.volumes[0].settable = false;
    Device unreadableMain = mainControlDevice();
    unreadableMain.volumes[0].readable = false;
    Device noChannels = stereoDevice(0.5f, 0.5f);
    noChannels.channels = 0;
    Device tooManyChannels = stereoDevice(0.5f, 0.5f);
    tooManyChannels.channels = 129;
    Device nanChannel = stereoDevice(0.5f, std::numeric_limits<float>::quiet_NaN());
    Device readOnlyChannel = stereoDevice(0.5f, 0.5f);
    readOnlyChannel.volumes[2].settable = false;
    const Row rows[] = {
        {"settable main control", mainControlDevice(), true, {0}},
        {"read-only main, settable asked", readOnlyMain, true, {1, 2}},
        {"read-only main, reading", readOnlyMain, false, {0}},
        {"unreadable main", unreadableMain, false, {1, 2}},
        {"no channels", noChannels, false, {}},
        {"more than 128 channels", tooManyChannels, false, {}},
        {"non-finite channel skipped", nanChannel, false, {1}},
        {"read-only channel skipped when settable asked", readOnlyChannel, true, {1}},
        {"read-only channel kept when reading", readOnlyChannel, false, {1, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeAudioHardware hardware;
        hardware.add(7, row.device);
        EXPECT_EQ(elements(AudioOutputBackend::controls(hardware, 7, row.settable)), row.expected);
    }
}

TEST(AudioOutputBackend, writesEveryControlAndUnmutesOnlyAboveZero)
{
    struct Row {
        const char *tag;
        Device device;
        double level;
        QStringList writes;
        bool result;
    };
    Device muted = stereoDevice(0.5f, 0.25f);
    muted.mutes[0].muted = true;
    muted.mutes[2].settable = false;
    Device rejecting = stereoDevice(0.5f, 0.5f);
    rejecting.volumes[2].acceptsWrites = false;
    Device readOnly = stereoDevice(0.5f, 0.5f);
    readOnly.volumes[1].settable = false;
    readOnly.volumes[2].settable = false;
    const Row rows[] = {
        {"main control: one write, channels left alone", mainControlDevice(), 0.7,
         {"volume 7.0=0.7", "mute 7.0=0"}, true},
        {"stereo keeps its balance and unmutes main and channels", muted, 0.8,
         {"volume 7.1=0.8", "volume 7.2=0.4", "mute 7.0=0", "mute 7.1=0"}, true},
        {"zero leaves the mute switches alone", stereoDevice(0.5f, 0.25f), 0, {"volume 7.1=0", "volume 7.2=0"}, true},
        {"silent channels all get the level", stereoDevice(0, 0), 0.6,
         {"volume 7.1=0.6", "volume 7.2=0.6", "mute 7.0=0", "mute 7.1=0", "mute 7.2=0"}, true},
        {"one refused write fails, every write is tried", rejecting, 0.3,
         {"volume 7.1=0.3", "volume 7.2=0.3", "mute 7.0=0", "mute 7.1=0", "mute 7.2=0"}, false},
        {"no settable control writes nothing", readOnly, 0.5, {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeAudioHardware hardware;
        hardware.add(7, row.device);
        EXPECT_EQ(AudioOutputBackend::setVolume(hardware, 7, row.level), row.result);
        EXPECT_EQ(hardware.writes, row.writes);
    }
}

namespace {

struct AudioStoreFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeAudioHardware hardware;

    void SetUp() override
    {
        hardware.add(3, stereoDevice(0.5f, 0.25f));
        hardware.add(5, mainControlDevice(0.9f));
        Device input;
        input.name = QStringLiteral("Microphone");
        input.output = false;
        hardware.add(6, input);
        Device nameless = stereoDevice(0.1f, 0.1f);
        nameless.nameReadable = false;
        hardware.add(8, nameless);
        hardware.defaultDevice = 3;
    }
};

} // namespace

TEST_F(AudioStoreFixture, refreshListsOutputsAndReadsTheDefaultOutput)
{
    AudioControlStore store(hardware, scheduler);
    const QList<AudioControlStore::Output> expected{{3, QStringLiteral("Headphones")}, {5, QStringLiteral("Speakers")}};
    EXPECT_EQ(store.outputs(), expected);
    EXPECT_EQ(store.selectedOutput(), 3u);
    EXPECT_DOUBLE_EQ(store.volume(), 0.5);
    EXPECT_TRUE(store.canSetVolume());
    EXPECT_EQ(store.message(), QStringLiteral("Headphones"));
    EXPECT_EQ(store.observedDevice(), 3u);
}

TEST_F(AudioStoreFixture, statesAndTheirMessages)
{
    struct Row {
        const char *tag;
        std::function<void(FakeAudioHardware &)> setUp;
        std::optional<quint32> selected;
        double volume;
        bool canSet;
        QString message;
    };
    const Row rows[] = {
        {"no default output", [](FakeAudioHardware &h) { h.defaultDevice.reset(); }, std::nullopt, 0, false,
         QStringLiteral("No audio output is connected.")},
        {"default output 0 counts as none", [](FakeAudioHardware &h) { h.defaultDevice = 0; }, std::nullopt, 0, false,
         QStringLiteral("No audio output is connected.")},
        {"read-only controls",
         [](FakeAudioHardware &h) {
             h.table[3].volumes[1].settable = false;
             h.table[3].volumes[2].settable = false;
         },
         3u, 0.5, false, QStringLiteral("Headphones controls its own volume. Use the device's volume buttons.")},
        {"default output not listed", [](FakeAudioHardware &h) { h.defaultDevice = 8; }, 8u, 0.1, true,
         QStringLiteral("No output device")},
        {"device list unreadable", [](FakeAudioHardware &h) { h.listReadable = false; }, 3u, 0.5, true,
         QStringLiteral("No output device")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeAudioHardware local;
        local.add(3, stereoDevice(0.5f, 0.25f));
        Device nameless = stereoDevice(0.1f, 0.1f);
        nameless.nameReadable = false;
        local.add(8, nameless);
        local.defaultDevice = 3;
        row.setUp(local);
        AudioControlStore store(local, scheduler);
        EXPECT_EQ(store.selectedOutput(), row.selected);
        EXPECT_NEAR(store.volume(), row.volume, 1e-6);
        EXPECT_EQ(store.canSetVolume(), row.canSet);
        EXPECT_EQ(store.message(), row.message);
    }
}

TEST_F(AudioStoreFixture, setVolumeWritesTheDefaultOutputAndRefreshesAfterTheDebounce)
{
    AudioControlStore store(hardware, scheduler);
    store.setVolume(0.8);
    EXPECT_EQ(hardware.writes.mid(0, 2), (QStringList{"volume 3.1=0.8", "volume 3.2=0.4"}));
    EXPECT_DOUBLE_EQ(store.volume(), 0.800000011920929);
    EXPECT_EQ(store.message(), QStringLiteral("Headphones"));
    EXPECT_TRUE(store.hasPendingRefresh());

    // A value that is not a number does nothing at all.
    hardware.writes.clear();
    store.setVolume(std::nan(""));
    EXPECT_TRUE(hardware.writes.isEmpty());

    // A refused write shows its message until the refresh that follows.
    hardware.table[3].volumes[2].acceptsWrites = false;
    store.setVolume(0.2);
    EXPECT_EQ(store.message(),
              QStringLiteral("The output did not accept the volume change. Reconnect or use its volume buttons."));
    clock.advance(119ms);
    EXPECT_NE(store.message(), QStringLiteral("Headphones"));
    clock.advance(1ms);
    EXPECT_EQ(store.message(), QStringLiteral("Headphones"));
}

TEST_F(AudioStoreFixture, setVolumeFollowsADefaultOutputChangedElsewhere)
{
    AudioControlStore store(hardware, scheduler);
    hardware.defaultDevice = 5;
    hardware.writes.clear();
    store.setVolume(0.3);
    EXPECT_EQ(store.selectedOutput(), 5u);
    EXPECT_EQ(hardware.writes.first(), QStringLiteral("volume 5.0=0.3"));
}

TEST_F(AudioStoreFixture, readOnlyOutputIgnoresVolumeChanges)
{
    hardware.table[3].volumes[1].settable = false;
    hardware.table[3].volumes[2].settable = false;
    AudioControlStore store(hardware, scheduler);
    const QString message = store.message();
    store.setVolume(0.9);
    EXPECT_TRUE(hardware.writes.isEmpty());
    EXPECT_EQ(store.message(), message);
    EXPECT_FALSE(store.hasPendingRefresh());
}

TEST_F(AudioStoreFixture, selectOutputOnlyForListedDevices)
{
    AudioControlStore store(hardware, scheduler);
    const QString message = store.message();
    store.selectOutput(6);
    store.selectOutput(99);
    EXPECT_TRUE(hardware.writes.isEmpty());
    EXPECT_EQ(store.message(), message);

    store.selectOutput(5);
    EXPECT_EQ(store.selectedOutput(), 5u);
    EXPECT_EQ(store.message(), QStringLiteral("Speakers"));
    EXPECT_DOUBLE_EQ(store.volume(), 0.8999999761581421);

    hardware.defaultWritable = false;
    store.selectOutput(3);
    EXPECT_EQ(store.selectedOutput(), 5u);
    EXPECT_EQ(store.message(), QStringLiteral("This audio output could not be selected."));
}

TEST_F(AudioStoreFixture, aBurstOfChangesGivesOneRefreshAfterTheLast)
{
    AudioControlStore store(hardware, scheduler);
    const int readsAfterStart = hardware.defaultReads;
    for (int i = 0; i < 5; ++i) {
        Q_EMIT hardware.deviceChanged(3);
        clock.advance(100ms);
    }
    EXPECT_EQ(hardware.defaultReads, readsAfterStart);
    clock.advance(20ms);
    EXPECT_EQ(hardware.defaultReads, readsAfterStart + 1);

    // Changes of a device that is not the default output are not followed.
    Q_EMIT hardware.deviceChanged(5);
    clock.advance(1s);
    EXPECT_EQ(hardware.defaultReads, readsAfterStart + 1);

    // The default output changed in the system's own settings.
    hardware.defaultDevice = 5;
    Q_EMIT hardware.systemChanged();
    clock.advance(120ms);
    EXPECT_EQ(store.selectedOutput(), 5u);
    EXPECT_EQ(store.observedDevice(), 5u);
    EXPECT_EQ(store.message(), QStringLiteral("Speakers"));
}
