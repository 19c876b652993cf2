#include "AmbientSoundStore.h"

#include "AudioClip.h"
#include "AudioPlayer.h"

#include <QQmlEngine>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

AmbientSoundStore *sharedAmbientSoundStore = nullptr;

void appendUInt32(QByteArray &bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void appendUInt16(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

} // namespace

AmbientSoundStore::AmbientSoundStore(AudioPlayer &player, RandomSource random, QObject *parent)
    : IslandAmbientSoundSource(parent)
    , m_audio(player)
    , m_random(std::move(random))
    , m_message(u"Generated locally. No downloads or microphone access."_s)
    , m_sound(u"Soft rain"_s)
{
}

AmbientSoundStore::~AmbientSoundStore()
{
    if (sharedAmbientSoundStore == this)
        sharedAmbientSoundStore = nullptr;
}

AmbientSoundStore *AmbientSoundStore::shared()
{
    return sharedAmbientSoundStore;
}

void AmbientSoundStore::setShared(AmbientSoundStore *store)
{
    sharedAmbientSoundStore = store;
}

AmbientSoundStore *AmbientSoundStore::create(QQmlEngine *, QJSEngine *)
{
    AmbientSoundStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

AmbientSoundStore::RandomSource AmbientSoundStore::systemRandom()
{
    return [] { return QRandomGenerator::global()->bounded(2.0) - 1.0; };
}

QStringList AmbientSoundStore::soundNames() const
{
    return {u"Soft rain"_s, u"Ocean"_s, u"Brown noise"_s};
}

void AmbientSoundStore::setSound(const QString &sound)
{
    const bool changed = m_sound != sound;
    m_sound = sound;
    if (changed)
        Q_EMIT soundChanged();
    // Every choice while playing restarts with a fresh clip, the same sound included.
    if (m_isPlaying)
        play();
}

void AmbientSoundStore::setVolume(float volume)
{
    if (m_player)
        m_player->setVolume(volume);
    if (m_volume == volume)
        return;
    m_volume = volume;
    Q_EMIT volumeChanged();
}

void AmbientSoundStore::play()
{
    stop();
    m_player = m_audio.createClip(wave(m_sound, m_random));
    if (!m_player) {
        setMessage(u"The generated sound could not be loaded by the audio output."_s);
        return;
    }
    m_player->setLooping(true);
    m_player->setVolume(m_volume);
    setPlaying(m_player->play());
    setMessage(m_isPlaying ? u"Playing locally · Stop here when finished."_s : u"Audio could not start."_s);
}

void AmbientSoundStore::stop()
{
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    setPlaying(false);
}

void AmbientSoundStore::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
    Q_EMIT readingsChanged();
}

void AmbientSoundStore::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

double AmbientSoundStore::oceanSwell(double seconds)
{
    return 0.4 + 0.3 * (std::sin(std::numbers::pi * seconds / 4) + 1);
}

QByteArray AmbientSoundStore::wave(const QString &sound, const RandomSource &random)
{
    constexpr quint32 dataSize = sampleCount * 2;
    QByteArray bytes;
    bytes.reserve(44 + dataSize);
    bytes.append("RIFF");
    appendUInt32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    appendUInt32(bytes, 16);
    appendUInt16(bytes, 1);
    appendUInt16(bytes, 1);
    appendUInt32(bytes, sampleRate);
    appendUInt32(bytes, sampleRate * 2);
    appendUInt16(bytes, 2);
    appendUInt16(bytes, 16);
    bytes.append("data");
    appendUInt32(bytes, dataSize);

    const bool ocean = sound == u"Ocean"_s;
    const bool brown = sound == u"Brown noise"_s;
    double low = 0;
    for (int n = 0; n < sampleCount; ++n) {
        const double w = random();
        low = 0.985 * low + 0.015 * w;
        double v = 0;
        if (ocean)
            v = 4 * low * oceanSwell(double(n) / sampleRate);
        else if (brown)
            v = 4 * low;
        else
            v = 0.12 * w + 1.2 * low;
        v *= std::min(double(std::min(n, sampleCount - 1 - n)) / 220.0, 1.0);
        v = std::clamp(v, -1.0, 1.0) * 20000;
        appendUInt16(bytes, quint16(qint16(v)));
    }
    return bytes;
}
