#include "FfmpegSoftwareMoviePlayer.h"

#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The result movie: 240 x 240, 42 pictures at 30 a second.
const QUrl movie = QUrl::fromLocalFile(QStringLiteral(BRIMLET_SCAN_MOVIE));

struct PlayerRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    FfmpegSoftwareMoviePlayer player{scheduler};
    QVideoSink sink;
    int ready = 0;
    int finished = 0;
    QStringList failures;

    PlayerRig()
    {
        player.setVideoOutput(&sink);
        QObject::connect(&player, &MoviePlayer::readyForDisplay, [this] { ++ready; });
        QObject::connect(&player, &MoviePlayer::finished, [this] { ++finished; });
        QObject::connect(&player, &MoviePlayer::failedToLoad, [this](const QString &reason) { failures << reason; });
    }
};

} // namespace

// The movie's pictures reach the sink at the movie's own pace on the scheduler's clock; it plays
// once and its last picture stays.
TEST(FfmpegSoftwareMoviePlayer, playsAtTheMoviesPaceOnceAndKeepsTheLastPicture)
{
    PlayerRig rig;
    rig.player.play(movie);
    EXPECT_EQ(rig.ready, 0) << "answers after play() returns";
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.ready, 1) << rig.failures.join(u'\n').toStdString();
    EXPECT_EQ(rig.player.shownFrames(), 1);
    const QVideoFrame first = rig.sink.videoFrame();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.size(), QSize(240, 240));

    rig.clock.advance(500ms);
    // Pictures at 0, 1/30, ... 15/30 s.
    EXPECT_EQ(rig.player.shownFrames(), 16);
    EXPECT_EQ(rig.finished, 0);
    rig.clock.advance(2s);
    EXPECT_EQ(rig.player.shownFrames(), 42);
    EXPECT_EQ(rig.finished, 1);
    EXPECT_EQ(rig.ready, 1);
    EXPECT_TRUE(rig.sink.videoFrame().isValid()) << "the last picture stays";
    EXPECT_EQ(rig.scheduler.pendingCount(), 0);
    EXPECT_TRUE(rig.failures.isEmpty());

    // Played again from the start; stopped, nothing more is shown; an empty movie clears the sink.
    rig.player.play(movie);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.ready, 2);
    rig.clock.advance(100ms);
    rig.player.stop();
    const int shown = rig.player.shownFrames();
    rig.clock.advance(2s);
    EXPECT_EQ(rig.player.shownFrames(), shown);
    EXPECT_EQ(rig.finished, 1);
    rig.player.play(QUrl());
    EXPECT_FALSE(rig.sink.videoFrame().isValid());
}

TEST(FfmpegSoftwareMoviePlayer, whatIsNoMovieFailsToLoad)
{
    QTemporaryFile notAMovie;
    ASSERT_TRUE(notAMovie.open());
    notAMovie.write("not a movie at all");
    notAMovie.flush();
    const struct { const char *tag; QUrl url; } rows[] = {
        {"missing file", QUrl::fromLocalFile(QStringLiteral("/nonexistent/brimlet.mp4"))},
        {"not a movie", QUrl::fromLocalFile(notAMovie.fileName())},
        {"not a local file", QUrl(QStringLiteral("https://example.invalid/a.mp4"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        PlayerRig rig;
        rig.player.play(row.url);
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.failures.size(), 1);
        EXPECT_EQ(rig.ready, 0);
        EXPECT_FALSE(rig.sink.videoFrame().isValid());
    }
}

// On an X display the media backend would try FFmpeg's hardware decoders, and VDPAU's library
// reports a driver it cannot open on the terminal. Played here, the movie opens no hardware device:
// a child run of this program plays it on a display of its own and writes nothing.
TEST(FfmpegSoftwareMoviePlayer, playsOnAnXDisplayWithoutHardwareProbesOnTheTerminal)
{
    if (qEnvironmentVariableIsSet("BRIMLET_SOFTWARE_MOVIE_CHILD")) {
        FfmpegSoftwareMoviePlayer player(Scheduler::shared());
        QVideoSink sink;
        player.setVideoOutput(&sink);
        bool finished = false;
        QString failure;
        QObject::connect(&player, &MoviePlayer::finished, [&] { finished = true; });
        QObject::connect(&player, &MoviePlayer::failedToLoad, [&](const QString &reason) { failure = reason; });
        player.play(movie);
        ASSERT_TRUE(waitUntil([&] { return finished || !failure.isEmpty(); }, 20000));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(player.shownFrames(), 42);
        return;
    }

    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("64x64x24")});
    ASSERT_TRUE(server.waitForStarted(5000)) << "Xvfb is part of the test packages";
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "Xvfb named no display";
    const QString display = QLatin1Char(':') + QString::fromLatin1(server.readAllStandardOutput().trimmed());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMLET_SOFTWARE_MOVIE_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=false"));
    environment.remove(QStringLiteral("LIBVA_MESSAGING_LEVEL"));
    environment.remove(QStringLiteral("VDPAU_DRIVER"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FfmpegSoftwareMoviePlayer.playsOnAnXDisplayWithoutHardwareProbesOnTheTerminal")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(child.readAllStandardError(), QByteArray());
    server.terminate();
    server.waitForFinished(5000);
}
