#pragma once

#include "AudioPlayer.h"
#include "Scheduler.h"

#include <memory>

// Sound output on the project's own PulseAudio connection (PipeWire serves the same API): each
// playing clip is a playback stream on the default output. The connection is begun without
// waiting and tried again after a growing pause (1 s doubling to 30 s) when the server is missing,
// never answers, ends or restarts; a clip that was playing when the server went starts a new
// stream, where it had got to, as soon as the server is back. Qt Multimedia's own PulseAudio
// client never reconnects, so clips do not go through it. A named system sound is decoded from
// the freedesktop sound theme and played as a clip; without a theme file it beeps.
class PulseAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    explicit PulseAudioPlayer(Scheduler &scheduler, QObject *parent = nullptr);
    ~PulseAudioPlayer() override;

    static constexpr Duration firstRetryDelay = std::chrono::seconds(1);
    static constexpr Duration longestRetryDelay = std::chrono::seconds(30);
    static constexpr Duration connectTimeLimit = std::chrono::seconds(5);

    std::unique_ptr<AudioClip> createClip(const QByteArray &wav) override;
    void playSystemSound(const QString &name) override;
    void beep() override;

    bool isConnected() const;
    bool isRetryPending() const;

    struct Server;

private:
    std::shared_ptr<Server> m_server;
    // System sounds that play until they end.
    std::vector<std::unique_ptr<AudioClip>> m_systemSounds;
    ScheduledTask m_systemSoundSweep;
};
