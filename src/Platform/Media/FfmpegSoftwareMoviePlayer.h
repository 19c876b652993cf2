#pragma once

#include "MoviePlayer.h"
#include "Scheduler.h"

#include <QPointer>

#include <memory>

class QVideoSink;

// Plays the application's small movies by decoding them with FFmpeg's libraries in software,
// one picture at a time on the main thread at the movie's own pace (on the scheduler), into a
// video sink. No hardware decoder is ever opened: the media backend would try every one FFmpeg
// knows, and the drivers' libraries missing on most machines (VDPAU's among them) write their
// failures on the terminal.
class FfmpegSoftwareMoviePlayer final : public MoviePlayer {
    Q_OBJECT
public:
    explicit FfmpegSoftwareMoviePlayer(Scheduler &scheduler, QObject *parent = nullptr);
    ~FfmpegSoftwareMoviePlayer() override;

    // A QML VideoOutput (its video sink is used) or a QVideoSink.
    void setVideoOutput(QObject *output) override;
    void play(const QUrl &movie) override;
    void stop() override;

    // Pictures shown since the current movie started, for tests and the curious.
    int shownFrames() const { return m_shownFrames; }

private:
    struct Decoder;

    // Shows the picture decoded last, then decodes the next and waits until it is due.
    void showDecodedFrame();
    void fail(const QString &reason);

    Scheduler &m_scheduler;
    QPointer<QVideoSink> m_sink;
    std::unique_ptr<Decoder> m_decoder;
    ScheduledTask m_nextFrame;
    Instant m_startedAt{};
    quint64 m_generation = 0;  // a newer play() or stop() drops what the older one had queued
    int m_shownFrames = 0;
};
