#pragma once

#include "IslandAmbientSoundSource.h"

#include <QByteArray>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AudioClip;
class AudioPlayer;
class QQmlEngine;
class QJSEngine;

// One of three sounds synthesised as an 8-second clip and played as an endless loop; the loop
// outlives the panel and stops when the user stops it or the break room section is switched off.
class AmbientSoundStore : public IslandAmbientSoundSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString sound READ sound WRITE setSound NOTIFY soundChanged)
    // Linear gain; the panel offers 0 to maximumPanelVolume, the store does not clamp.
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QStringList soundNames READ soundNames CONSTANT)
    Q_PROPERTY(float maximumPanelVolume READ maximumPanelVolume CONSTANT)
public:
    // A uniform value in [-1, 1].
    using RandomSource = std::function<double()>;

    static constexpr int sampleRate = 22050;
    static constexpr int sampleCount = 176400;  // 8 seconds

    AmbientSoundStore(AudioPlayer &player, RandomSource random, QObject *parent = nullptr);
    ~AmbientSoundStore() override;

    static AmbientSoundStore *shared();
    static void setShared(AmbientSoundStore *store);
    static AmbientSoundStore *create(QQmlEngine *, QJSEngine *);
    // The system's generator, unseeded.
    static RandomSource systemRandom();

    bool isPlaying() const override { return m_isPlaying; }
    QString message() const { return m_message; }
    QString sound() const { return m_sound; }
    void setSound(const QString &sound);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    QStringList soundNames() const;
    float maximumPanelVolume() const { return 0.6f; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void stop() override;

    // The mono 16-bit WAV file of one clip of the named sound.
    static QByteArray wave(const QString &sound, const RandomSource &random);
    // The ocean's swell factor at t seconds into the clip: 0.4 to 1.0 over 8 seconds.
    static double oceanSwell(double seconds);

Q_SIGNALS:
    void isPlayingChanged();
    void messageChanged();
    void soundChanged();
    void volumeChanged();

private:
    void setPlaying(bool playing);
    void setMessage(const QString &message);

    AudioPlayer &m_audio;
    RandomSource m_random;
    std::unique_ptr<AudioClip> m_player;
    bool m_isPlaying = false;
    QString m_message;
    QString m_sound;
    float m_volume = 0.15f;
};
