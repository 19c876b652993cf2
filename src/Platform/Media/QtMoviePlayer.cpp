#include "QtMoviePlayer.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

extern "C" {
#include <libavutil/log.h>
}

void QtMoviePlayer::preferFfmpegBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // At the first movie the backend tries every hardware decoder FFmpeg knows; FFmpeg and the
    // VA-API library report each one this machine lacks (CUDA, VDPAU, a missing driver) on the
    // terminal. Only fatal errors stay: the player reports its own failures.
    av_log_set_level(AV_LOG_FATAL);
    if (!qEnvironmentVariableIsSet("LIBVA_MESSAGING_LEVEL"))
        qputenv("LIBVA_MESSAGING_LEVEL", "0");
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
