#pragma once

#include "SalahSoundOption.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class AudioClip;
class AudioPlayer;
class QJSEngine;
class QQmlEngine;

// Plays the sound of a prayer alert: a melody synthesised into an in-memory WAV file, the system
// sound, or nothing. Main thread only.
class SalahAudioPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A sound of this player is considered audible; the alert banner and the preview follow it.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(float volume READ volume CONSTANT)

public:
    struct MelodyNote {
        double freq;       // hertz
        double duration;   // seconds
        double amplitude;  // 0 to 1
    };

    SalahAudioPlayer(AudioPlayer &audio, Scheduler &scheduler, QObject *parent = nullptr);
    ~SalahAudioPlayer() override;

    // The application's, made on first use, unless another was set.
    static SalahAudioPlayer *shared();
    // Makes `player` the instance shared() and the views hand out; null goes back to the application's.
    static void setShared(SalahAudioPlayer *player);
    static SalahAudioPlayer *create(QQmlEngine *, QJSEngine *);

    bool isPlaying() const { return m_isPlaying; }
    float volume() const { return m_volume; }

    // Stops whatever plays, then starts the sound; failures are not reported.
    void play(SalahSoundOption sound);
    Q_INVOKABLE void stop();

    // The notes of an option's melody; empty for the system sound and for silence.
    static const QList<MelodyNote> &melody(SalahSoundOption sound);
    // The WAV bytes of an option's melody at 44,100 Hz; empty without a melody.
    static QByteArray generateSoundData(SalahSoundOption sound);
    // Renders notes one after another into a mono 16-bit PCM WAV file.
    static QByteArray synthesizeMultiTone(const QList<MelodyNote> &melody, double sampleRate);

Q_SIGNALS:
    void isPlayingChanged();

private:
    void setIsPlaying(bool playing);
    void watchMelody();
    void keep(ScheduledTask task);

    AudioPlayer &m_audio;
    Scheduler &m_scheduler;
    std::unique_ptr<AudioClip> m_audioPlayer;
    bool m_isPlaying = false;
    const float m_volume = 0.55f;
    // Waits that end by themselves; held here only so that none outlives this player.
    std::vector<ScheduledTask> m_waits;
};
