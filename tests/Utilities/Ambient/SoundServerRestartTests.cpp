#include "AmbientSoundStore.h"
#include "PulseAudioPlayer.h"
#include "SalahAudioPlayer.h"

#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs pactl against the script's server; its trimmed output.
QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The streams playing on the server now.
int playbackStreams()
{
    const QString list = pactl({"list", "short", "sink-inputs"});
    return list.isEmpty() ? 0 : int(list.split(u'\n').size());
}

bool controlServer(const QString &command)
{
    QProcess process;
    process.start(qEnvironmentVariable("BRIMLET_PULSEAUDIO_CONTROL"), {command});
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The ambient sound and a prayer sound play on a real PulseAudio server; it ends and starts again;
// after the next try both are heard on the new server, without anyone pressing play again.
TEST(SoundServerRestart, ambientAndPrayerSoundsPlayAgainOnTheNewServer)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_PULSEAUDIO"))
        GTEST_SKIP() << "runs on the private sound server of its script";
    // The media backend the program picks at start (the system sound is decoded through it).
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    ManualClock clock;
    Scheduler scheduler(clock);
    PulseAudioPlayer audio(scheduler);
    ASSERT_TRUE(waitUntil([&] { return audio.isConnected(); }));
    AmbientSoundStore ambient(audio, AmbientSoundStore::systemRandom());
    SalahAudioPlayer prayer(audio, scheduler);

    ambient.play();
    ASSERT_TRUE(ambient.isPlaying()) << ambient.message().toStdString();
    prayer.play(SalahSoundOption::adhan);
    ASSERT_TRUE(prayer.isPlaying());
    ASSERT_TRUE(waitUntil([] { return playbackStreams() == 2; }));

    ASSERT_TRUE(controlServer(QStringLiteral("stop")));
    ASSERT_TRUE(waitUntil([&] { return audio.isRetryPending(); }));
    EXPECT_FALSE(audio.isConnected());
    EXPECT_TRUE(ambient.isPlaying()) << "still wanted while the server is away";
    ASSERT_TRUE(controlServer(QStringLiteral("start")));
    EXPECT_EQ(playbackStreams(), 0);

    clock.advance(PulseAudioPlayer::firstRetryDelay);
    ASSERT_TRUE(waitUntil([&] { return audio.isConnected(); }));
    EXPECT_TRUE(waitUntil([] { return playbackStreams() == 2; })) << "both sounds play on the new server";
    EXPECT_TRUE(ambient.isPlaying());
    EXPECT_EQ(ambient.message(), QStringLiteral("Playing locally · Stop here when finished."));

    // Stopping ends the streams on the server.
    ambient.stop();
    prayer.stop();
    EXPECT_TRUE(waitUntil([] { return playbackStreams() == 0; }));

    // The system sound (the prayer alert's "Glass") is decoded from the sound theme and played on
    // the same connection.
    audio.playSystemSound(QStringLiteral("Glass"));
    EXPECT_TRUE(waitUntil([] { return playbackStreams() == 1; }));
}

} // namespace
