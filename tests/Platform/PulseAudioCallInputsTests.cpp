#include "PulseAudioCallInputs.h"

#include "TestWait.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool onPrivateServer()
{
    return qEnvironmentVariableIsSet("BRIMLET_PRIVATE_PULSEAUDIO");
}

std::optional<CallInputDevice> studioMic(PulseAudioCallInputs &inputs)
{
    for (const CallInputDevice &device : inputs.inputs().value_or(QList<CallInputDevice>{})) {
        if (device.name == u"StudioMic"_s)
            return device;
    }
    return std::nullopt;
}

} // namespace

TEST(PulseAudioCallInputs, SeesARecordingClientAndSetsTheDefaultSourcesMute)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs under run-with-pulseaudio-source.sh";
    PulseAudioCallInputs inputs;
    ASSERT_TRUE(inputs.isConnected());
    const std::optional<QList<CallInputDevice>> devices = inputs.inputs();
    ASSERT_TRUE(devices.has_value());
    // The sink's monitor is no microphone.
    ASSERT_EQ(devices->size(), 1);
    EXPECT_EQ(devices->first().name, u"StudioMic"_s);
    EXPECT_EQ(devices->first().channels, 2);
    EXPECT_FALSE(devices->first().inUse);

    QProcess recorder;
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.start(u"pacat"_s, {u"--record"_s, u"--device=mic1"_s});
    ASSERT_TRUE(recorder.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return studioMic(inputs).value_or(CallInputDevice{}).inUse; }));
    recorder.kill();
    recorder.waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return studioMic(inputs) && !studioMic(inputs)->inUse; }));

    EXPECT_EQ(inputs.defaultInputMuted(), std::optional<bool>(false));
    EXPECT_TRUE(inputs.setDefaultInputMuted(true));
    EXPECT_EQ(inputs.defaultInputMuted(), std::optional<bool>(true));
    // A second client sees the same state.
    PulseAudioCallInputs other;
    EXPECT_EQ(other.defaultInputMuted(), std::optional<bool>(true));
    EXPECT_TRUE(inputs.setDefaultInputMuted(false));
    EXPECT_EQ(other.defaultInputMuted(), std::optional<bool>(false));
}

TEST(PulseAudioCallInputs, WithoutAServerEveryReadIsEmptyAndEveryWriteFails)
{
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/brimlet-no-server");
    PulseAudioCallInputs inputs(std::chrono::milliseconds(500));
    if (hadServer)
        qputenv("PULSE_SERVER", server);
    else
        qunsetenv("PULSE_SERVER");
    EXPECT_FALSE(inputs.isConnected());
    EXPECT_FALSE(inputs.inputs().has_value());
    EXPECT_FALSE(inputs.defaultInputMuted().has_value());
    EXPECT_FALSE(inputs.setDefaultInputMuted(true));
}
