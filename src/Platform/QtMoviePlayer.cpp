#include "QtMoviePlayer.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

void QtMoviePlayer::preferFfmpegBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QtMoviePlayer::QtMoviePlayer(QObject *parent)
    : MoviePlayer(parent)
{
    preferFfmpegBackend();
    m_player = new QMediaPlayer(this);
    // Silent: no audio output is attached.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::BufferedMedia:
            if (!m_reportedReady) {
                m_reportedReady = true;
                Q_EMIT readyForDisplay();
            }
            break;
        case QMediaPlayer::EndOfMedia:
            Q_EMIT finished();
            break;
        case QMediaPlayer::InvalidMedia:
            Q_EMIT failedToLoad(m_player->errorString());
            break;
        default:
            break;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &reason) {
        Q_EMIT failedToLoad(reason);
    });
}

QtMoviePlayer::~QtMoviePlayer()
{
    m_player->stop();
}

void QtMoviePlayer::setVideoOutput(QObject *output)
{
    m_player->setVideoOutput(output);
}

void QtMoviePlayer::play(const QUrl &movie)
{
    m_player->stop();
    m_reportedReady = false;
    m_player->setSource(movie);
    if (movie.isEmpty())
        return;
    m_player->setPosition(0);
    m_player->play();
}

void QtMoviePlayer::stop()
{
    m_player->stop();
}
