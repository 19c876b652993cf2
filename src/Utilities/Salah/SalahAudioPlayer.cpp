#include "SalahAudioPlayer.h"

#include "AudioPlayer.h"
#include "PulseAudioPlayer.h"

#include <QQmlEngine>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double melodySampleRate = 44100;
constexpr auto systemSoundLength = 900ms;
constexpr auto melodyPollInterval = 150ms;

void appendLittleEndian32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void appendLittleEndian16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

SalahAudioPlayer::SalahAudioPlayer(AudioPlayer &audio, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_audio(audio)
    , m_scheduler(scheduler)
{
}

SalahAudioPlayer::~SalahAudioPlayer() = default;

namespace {
SalahAudioPlayer *sharedSalahAudioPlayer = nullptr;
} // namespace

SalahAudioPlayer *SalahAudioPlayer::shared()
{
    if (sharedSalahAudioPlayer)
        return sharedSalahAudioPlayer;
    // Its own PulseAudio connection: the sounds play again after the sound server restarts. Never
    // freed: its tries again run on the scheduler, which is gone by the time statics end.
    static auto *audio = new PulseAudioPlayer(Scheduler::shared());
    static SalahAudioPlayer player(*audio, Scheduler::shared());
    return &player;
}

void SalahAudioPlayer::setShared(SalahAudioPlayer *player)
{
    sharedSalahAudioPlayer = player;
}

SalahAudioPlayer *SalahAudioPlayer::create(QQmlEngine *, QJSEngine *)
{
    SalahAudioPlayer *player = shared();
    QQmlEngine::setObjectOwnership(player, QQmlEngine::CppOwnership);
    return player;
}

void SalahAudioPlayer::play(SalahSoundOption sound)
{
    stop();
    switch (sound) {
    case SalahSoundOption::mute:
        return;
    case SalahSoundOption::systemSound:
        setIsPlaying(true);
        m_audio.playSystemSound(QStringLiteral("Glass"));
        // The system sound cannot be asked whether it still plays, so it counts as audible for
        // a fixed time, whatever plays by then.
        keep(m_scheduler.after(systemSoundLength, [this] { setIsPlaying(false); }));
        return;
    case SalahSoundOption::adhan:
    case SalahSoundOption::softChime:
    case SalahSoundOption::gentleBell:
        break;
    }

    auto clip = m_audio.createClip(generateSoundData(sound));
    if (!clip) {
        m_audio.beep();
        setIsPlaying(false);
        return;
    }
    clip->setVolume(m_volume);
    m_audioPlayer = std::move(clip);
    setIsPlaying(m_audioPlayer->play());
    watchMelody();
}

void SalahAudioPlayer::stop()
{
    if (m_audioPlayer) {
        m_audioPlayer->stop();
        m_audioPlayer.reset();
    }
    setIsPlaying(false);
}

void SalahAudioPlayer::setIsPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

// Follows whichever melody is current, so a watcher of an earlier melody also follows a later one.
void SalahAudioPlayer::watchMelody()
{
    if (m_audioPlayer && m_audioPlayer->isPlaying()) {
        keep(m_scheduler.after(melodyPollInterval, [this] { watchMelody(); }));
        return;
    }
    setIsPlaying(false);
}

void SalahAudioPlayer::keep(ScheduledTask task)
{
    std::erase_if(m_waits, [](const ScheduledTask &wait) { return !wait.isActive(); });
    m_waits.push_back(std::move(task));
}

const QList<SalahAudioPlayer::MelodyNote> &SalahAudioPlayer::melody(SalahSoundOption sound)
{
    static const QList<MelodyNote> adhan{
        {293.66, 0.70, 0.75}, {349.23, 0.65, 0.85}, {392.00, 0.80, 0.90}, {440.00, 1.20, 1.00},
        {392.00, 0.65, 0.85}, {349.23, 0.75, 0.80}, {329.63, 0.70, 0.75}, {293.66, 1.50, 0.70},
    };
    static const QList<MelodyNote> softChime{{528, 1.4, 0.9}, {792, 1.8, 0.7}};
    // The three partials of a bell, one after another.
    static const QList<MelodyNote> gentleBell{{432, 2.2, 0.95}, {864, 1.8, 0.5}, {1296, 1.2, 0.25}};
    static const QList<MelodyNote> none;
    switch (sound) {
    case SalahSoundOption::adhan: return adhan;
    case SalahSoundOption::softChime: return softChime;
    case SalahSoundOption::gentleBell: return gentleBell;
    case SalahSoundOption::systemSound:
    case SalahSoundOption::mute: break;
    }
    return none;
}

QByteArray SalahAudioPlayer::generateSoundData(SalahSoundOption sound)
{
    const auto &notes = melody(sound);
    return notes.isEmpty() ? QByteArray() : synthesizeMultiTone(notes, melodySampleRate);
}

QByteArray SalahAudioPlayer::synthesizeMultiTone(const QList<MelodyNote> &melody, double sampleRate)
{
    const auto attack = qint64(sampleRate * 0.04);
    std::vector<qint16> samples;
    for (const MelodyNote &note : melody) {
        const auto count = qint64(sampleRate * note.duration);
        const auto release = qint64(sampleRate * (note.duration * 0.45));
        // Every note starts at phase zero and its envelope starts and ends at zero, which
        // separates notes without inserted silence.
        for (qint64 j = 0; j < count; ++j) {
            double envelope = 1;
            if (j < attack) {
                envelope = double(j) / double(attack);
            } else if (j > count - release) {
                const double fraction = double(count - j) / double(release);
                envelope = fraction * fraction;
            }
            const double t = double(j) / sampleRate;
            const double value = note.amplitude
                * (std::sin(2 * kPi * note.freq * t) + 0.35 * std::sin(2 * kPi * (2 * note.freq) * t)
                   + 0.15 * std::sin(2 * kPi * (3 * note.freq) * t))
                * envelope * 0.85;
            samples.push_back(value >= 1 ? qint16(32767) : qint16(std::trunc(std::max(value, -1.0) * 32767)));
        }
    }

    const auto dataLength = quint32(samples.size() * 2);
    const auto rate = quint32(sampleRate);
    QByteArray wav;
    wav.reserve(44 + qsizetype(dataLength));
    wav.append("RIFF", 4);
    appendLittleEndian32(wav, 36 + dataLength);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendLittleEndian32(wav, 16);
    appendLittleEndian16(wav, 1);  // integer PCM
    appendLittleEndian16(wav, 1);  // mono
    appendLittleEndian32(wav, rate);
    appendLittleEndian32(wav, rate * 2);
    appendLittleEndian16(wav, 2);
    appendLittleEndian16(wav, 16);
    wav.append("data", 4);
    appendLittleEndian32(wav, dataLength);
    for (qint16 sample : samples)
        appendLittleEndian16(wav, quint16(sample));
    return wav;
}
