#include "DesktopCallProbe.h"

#include "FakeRunningProcessList.h"
#include "TestWait.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool onPrivateServer()
{
    return qEnvironmentVariableIsSet("BRIMLET_PRIVATE_PULSEAUDIO");
}

} // namespace

// Reads once through the probe and waits for its answer on this thread.
static std::optional<CallSnapshot> readOnce(DesktopCallProbe &probe, QObject &context)
{
    std::optional<CallSnapshot> snapshot;
    bool answered = false;
    probe.read(&context, [&](std::optional<CallSnapshot> s) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        snapshot = std::move(s);
        answered = true;
    });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    return snapshot;
}

TEST(DesktopCallProbeOnPulseAudio, TheProbeReportsRecordingStreamsAndReadsProcessesOnlyWhileOneRecords)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs under run-with-pulseaudio-source.sh";
    const auto processes = std::make_shared<FakeRunningProcessList>();
    processes->start(u"bash"_s);
    processes->start(u"zoom"_s);
    processes->start(u"google-chrome"_s);
    DesktopCallProbe probe({processes, false});
    QObject context;
    int changes = 0;
    probe.watchChanges(&context, [&] {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        ++changes;
    });

    std::optional<CallSnapshot> idle = readOnce(probe, context);
    ASSERT_TRUE(idle && idle->inputs);
    EXPECT_TRUE(idle->changesWatched);
    EXPECT_TRUE(idle->runningAppIds.isEmpty());
    EXPECT_EQ(processes->snapshotCount(), 0) << "nothing records: no call to look for";
    EXPECT_EQ(changes, 0);

    QProcess recorder;
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.start(u"pacat"_s, {u"--record"_s, u"--device=mic1"_s});
    ASSERT_TRUE(recorder.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return changes > 0; })) << "a new recording stream is reported";
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<CallSnapshot> recording = readOnce(probe, context);
        return recording && recording->recordingAppIds.isEmpty() && recording->inputs
            && !recording->inputs->isEmpty() && recording->inputs->first().inUse
            && recording->runningAppIds == QStringList{u"us.zoom.xos"_s, u"com.google.Chrome"_s};
    }));
    EXPECT_GT(processes->snapshotCount(), 0);

    const int beforeEnd = changes;
    recorder.kill();
    recorder.waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return changes > beforeEnd; })) << "the stream's end is reported";

    bool muted = false;
    probe.setInputMuted(true, &context, [&](bool ok) { muted = ok; });
    EXPECT_TRUE(waitUntil([&] { return muted; }));
}

// Stops or starts the script's server again ("stop" or "start"); true when it did.
static bool controlServer(const QString &command)
{
    QProcess process;
    process.start(qEnvironmentVariable("BRIMLET_PULSEAUDIO_CONTROL"), {command});
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(DesktopCallProbeOnPulseAudio, TheProbeTriesAMissingServerAgainAtGrowingIntervals)
{
    if (!onPrivateServer())
        GTEST_SKIP() << "runs under run-with-pulseaudio-source.sh";
    DesktopCallProbe probe({std::make_shared<FakeRunningProcessList>(), false});
    QObject context;
    const auto hasInputs = [&] {
        std::optional<CallSnapshot> snapshot;
        bool answered = false;
        probe.read(&context, [&](std::optional<CallSnapshot> s) {
            snapshot = std::move(s);
            answered = true;
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }));
        return snapshot && snapshot->inputs.has_value();
    };
    ASSERT_TRUE(controlServer(u"stop"_s));
    EXPECT_FALSE(hasInputs());  // tried: no server
    EXPECT_FALSE(hasInputs());  // one request left out
    EXPECT_FALSE(hasInputs());  // tried again
    ASSERT_TRUE(controlServer(u"start"_s));
    EXPECT_FALSE(hasInputs());  // two left out
    EXPECT_FALSE(hasInputs());
    EXPECT_TRUE(hasInputs());
    EXPECT_TRUE(hasInputs());
}
