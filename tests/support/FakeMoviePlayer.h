#pragma once

#include "MoviePlayer.h"

#include <QList>

// Records what it was asked to play; a test reports readiness, the end or a load failure.
class FakeMoviePlayer : public MoviePlayer {
    Q_OBJECT
public:
    using MoviePlayer::MoviePlayer;

    void setVideoOutput(QObject *output) override { m_output = output; }
    void play(const QUrl &movie) override
    {
        m_played.append(movie);
        m_playing = !movie.isEmpty();
    }
    void stop() override
    {
        m_playing = false;
        ++m_stopCount;
    }

    QList<QUrl> played() const { return m_played; }
    bool isPlaying() const { return m_playing; }
    int stopCount() const { return m_stopCount; }
    QObject *videoOutput() const { return m_output; }
    void becomeReady() { Q_EMIT readyForDisplay(); }
    void reachEnd()
    {
        m_playing = false;
        Q_EMIT finished();
    }
    void failToLoad() { Q_EMIT failedToLoad(QStringLiteral("Could not open file")); }

private:
    QList<QUrl> m_played;
    bool m_playing = false;
    int m_stopCount = 0;
    QObject *m_output = nullptr;
};
