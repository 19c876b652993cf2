#include "QtAudioPlayer.h"

#include "WavFile.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>

namespace {

// Samples read from memory; when looping, the read wraps to the start and never ends.
class PcmSource final : public QIODevice {
public:
    explicit PcmSource(QByteArray pcm)
        : m_pcm(std::move(pcm))
    {
    }

    void setLooping(bool looping) { m_looping = looping; }
    bool isSequential() const override { return true; }
    bool open(OpenMode mode) override
    {
        m_position = 0;
        return QIODevice::open(mode);
    }
    bool atEnd() const override { return !(m_looping && !m_pcm.isEmpty()) && m_position >= m_pcm.size(); }
    qint64 bytesAvailable() const override
    {
        const qint64 left = (m_looping && !m_pcm.isEmpty()) ? m_pcm.size() : m_pcm.size() - m_position;
        return left + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 copied = 0;
        while (copied < maxSize && !m_pcm.isEmpty()) {
            if (m_position >= m_pcm.size()) {
                if (!m_looping)
                    break;
                m_position = 0;
            }
            const qint64 chunk = std::min(maxSize - copied, m_pcm.size() - m_position);
            std::memcpy(data + copied, m_pcm.constData() + m_position, size_t(chunk));
            copied += chunk;
            m_position += chunk;
        }
        return copied;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pcm;
    qint64 m_position = 0;
    bool m_looping = false;
};

class QtAudioClip final : public AudioClip {
public:
    QtAudioClip(const WavFile &wav, const QAudioFormat &format)
        : m_buffer(wav.samples)
        , m_format(format)
    {
    }

    ~QtAudioClip() override { stop(); }

    void setVolume(float volume) override
    {
        m_volume = volume;
        if (m_sink)
            m_sink->setVolume(volume);
    }

    void setLooping(bool looping) override { m_buffer.setLooping(looping); }

    bool play() override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(m_format))
            return false;
        m_sink = std::make_unique<QAudioSink>(device, m_format);
        m_sink->setVolume(m_volume);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink->start(&m_buffer);
        return m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState;
    }

    bool isPlaying() const override
    {
        if (!m_sink || m_sink->error() != QAudio::NoError)
            return false;
        const QAudio::State state = m_sink->state();
        // A sink that drained its buffer goes idle: the clip has ended.
        return state == QAudio::ActiveState || (state == QAudio::IdleState && !m_buffer.atEnd());
    }

    void stop() override
    {
        if (m_sink) {
            m_sink->stop();
            m_sink.reset();
        }
        if (m_buffer.isOpen())
            m_buffer.close();
    }

private:
    PcmSource m_buffer;
    QAudioFormat m_format;
    float m_volume = 1;
    std::unique_ptr<QAudioSink> m_sink;
};

std::optional<QAudioFormat::SampleFormat> sampleFormat(int bitsPerSample)
{
    switch (bitsPerSample) {
    case 8: return QAudioFormat::UInt8;
    case 16: return QAudioFormat::Int16;
    case 32: return QAudioFormat::Int32;
    default: return std::nullopt;
    }
}

} // namespace

std::unique_ptr<AudioClip> QtAudioPlayer::createClip(const QByteArray &wav)
{
    const auto parsed = WavFile::parse(wav);
    if (!parsed)
        return nullptr;
    const auto format = sampleFormat(parsed->bitsPerSample);
    if (!format)
        return nullptr;
    QAudioFormat audioFormat;
    audioFormat.setSampleRate(parsed->sampleRate);
    audioFormat.setChannelCount(parsed->channels);
    audioFormat.setSampleFormat(*format);
    return std::make_unique<QtAudioClip>(*parsed, audioFormat);
}

void QtAudioPlayer::playSystemSound(const QString &name)
{
    const QString file = soundThemeFile(name, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (file.isEmpty()) {
        beep();
        return;
    }
    // Fire and forget: the player removes itself when the sound ends or fails.
    auto *player = new QMediaPlayer(this);
    auto *output = new QAudioOutput(player);
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
}

void QtAudioPlayer::beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

QString QtAudioPlayer::soundThemeFile(const QString &systemSoundName, const QStringList &dataDirectories)
{
    // The closest event sound of the freedesktop theme for each system sound the program names.
    static const QHash<QString, QString> eventSounds{{QStringLiteral("Glass"), QStringLiteral("complete")}};
    const QString event = eventSounds.value(systemSoundName);
    if (event.isEmpty())
        return {};
    for (const QString &directory : dataDirectories) {
        for (const char *extension : {"oga", "ogg", "wav"}) {
            const QString path = directory + QStringLiteral("/sounds/freedesktop/stereo/") + event + QLatin1Char('.')
                + QLatin1String(extension);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}
