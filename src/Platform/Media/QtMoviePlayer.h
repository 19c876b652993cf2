#pragma once

#include "MoviePlayer.h"

#include <QPointer>

class QMediaPlayer;

// Qt Multimedia on its FFmpeg backend, which decodes H.264 here without further packages.
class QtMoviePlayer final : public MoviePlayer {
    Q_OBJECT
public:
    // Chooses the FFmpeg media backend unless the environment names one, and keeps its
    // hardware-decoder probes off the terminal; has an effect only before Qt Multimedia is first
    // used in the process.
    static void preferFfmpegBackend();

    explicit QtMoviePlayer(QObject *parent = nullptr);
    ~QtMoviePlayer() override;

    void setVideoOutput(QObject *output) override;
    void play(const QUrl &movie) override;
    void stop() override;

private:
    QMediaPlayer *m_player;
    quint64 m_generation = 0;
    bool m_reportedReady = false;
};
