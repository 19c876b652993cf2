#include "QtMoviePlayer.h"

#include "TestWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <QVideoSink>

#include <gtest/gtest.h>

// Playing a movie for the first time makes the FFmpeg backend try every hardware decoder; on a
// machine without them nothing of that may reach the terminal. The movie plays in a child run of
// this program, so that its standard error holds only what the playback wrote.
TEST(QtMoviePlayer, firstMoviePlaysWithoutHardwareProbesOnTheTerminal)
{
    const QString movie = QStringLiteral(BRIMLET_SCAN_MOVIE);
    if (qEnvironmentVariableIsSet("BRIMLET_MOVIE_CHILD")) {
        QtMoviePlayer::preferFfmpegBackend();
        QtMoviePlayer player;
        QVideoSink sink;
        player.setVideoOutput(&sink);
        bool ready = false;
        QString failure;
        QObject::connect(&player, &MoviePlayer::readyForDisplay, [&] { ready = true; });
        QObject::connect(&player, &MoviePlayer::failedToLoad, [&](const QString &reason) { failure = reason; });
        player.play(QUrl::fromLocalFile(movie));
        ASSERT_TRUE(waitUntil([&] { return ready || !failure.isEmpty(); }, 20000));
        EXPECT_TRUE(ready) << failure.toStdString();
        return;
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMLET_MOVIE_CHILD"), QStringLiteral("1"));
    // As the application's own rule does: the backend's category-less debug lines stay off.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=false"));
    environment.remove(QStringLiteral("QT_MEDIA_BACKEND"));
    environment.remove(QStringLiteral("LIBVA_MESSAGING_LEVEL"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=QtMoviePlayer.firstMoviePlaysWithoutHardwareProbesOnTheTerminal")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(child.readAllStandardError(), QByteArray());
}
