#include "PulseAudioPlayer.h"

#include "PulseAudioConnection.h"
#include "QtAudioPlayer.h"
#include "WavFile.h"
#include "WorkerThread.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioFormat>
#include <QList>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstring>

class PulseClip;

// The connection all clips share, and its tries again. Used on the main thread; the streams'
// callbacks run on the connection's loop thread with its lock held.
struct PulseAudioPlayer::Server {
    explicit Server(Scheduler &scheduler)
        : scheduler(scheduler)
    {
    }
    ~Server();

    Scheduler &scheduler;
    // What the loop's thread hands home ends with it; given no work, the runner starts no thread.
    QObject context;
    WorkerThread loopNews{QStringLiteral("PulseAudio sounds")};
    // After the way home, so that its loop stops before that goes.
    std::unique_ptr<PulseAudioConnection> connection;
    QList<PulseClip *> clips;
    quint64 generation = 0;
    bool ready = false;
    ScheduledTask retry;
    ScheduledTask connectLimit;
    Duration retryDelay = PulseAudioPlayer::firstRetryDelay;

    void connect();
    void connectionReady(quint64 tried);
    void connectionEnded(quint64 tried);
    void scheduleRetry();
};

namespace {

std::optional<pa_sample_format_t> pulseSampleFormat(int bitsPerSample)
{
    switch (bitsPerSample) {
    case 8: return PA_SAMPLE_U8;
    case 16: return PA_SAMPLE_S16LE;
    case 32: return PA_SAMPLE_S32LE;
    default: return std::nullopt;
    }
}

} // namespace

// One sound; while it should play it has a stream on the current connection, made again after
// the server returns.
class PulseClip final : public AudioClip {
public:
    PulseClip(std::shared_ptr<PulseAudioPlayer::Server> server, QByteArray pcm, pa_sample_spec spec)
        : m_server(std::move(server))
        , m_pcm(std::move(pcm))
        , m_spec(spec)
    {
        m_server->clips.append(this);
    }

    ~PulseClip() override
    {
        stop();
        m_server->clips.removeOne(this);
    }

    void setVolume(float volume) override
    {
        const float level = std::clamp(volume, 0.0f, 1.0f);
        if (!m_stream) {
            m_volume = level;
            return;
        }
        // The stream's callbacks read it on the loop's thread.
        PulseAudioConnection::Lock lock(*m_streamConnection);
        m_volume = level;
        applyVolume();
    }

    void setLooping(bool looping) override { m_looping = looping; }

    bool play() override
    {
        stop();
        m_position = 0;
        m_ended = false;
        m_failed = false;
        if (!m_server->ready || m_pcm.isEmpty())
            return false;
        m_wantsPlaying = true;
        if (!startStream()) {
            m_wantsPlaying = false;
            return false;
        }
        return true;
    }

    bool isPlaying() const override
    {
        if (!m_wantsPlaying)
            return false;
        if (!m_stream)
            return true;  // waiting for the server to come back
        PulseAudioConnection::Lock lock(*m_streamConnection);
        return !m_ended && !m_failed;
    }

    void stop() override
    {
        m_wantsPlaying = false;
        dropStream();
    }

    // The server went: the stream died with it. The clip stays wanted.
    void dropStream()
    {
        if (!m_stream)
            return;
        PulseAudioConnection::Lock lock(*m_streamConnection);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
            pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        m_streamConnection = nullptr;
    }

    // The server is back: a clip still wanted plays on from where it had got to.
    void resume()
    {
        if (m_wantsPlaying && !m_stream && !m_ended)
            startStream();
    }

private:
    bool startStream()
    {
        PulseAudioConnection *connection = m_server->connection.get();
        if (!connection || !connection->ready())
            return false;
        PulseAudioConnection::Lock lock(*connection);
        m_stream = pa_stream_new(connection->context(), "Brimlet", &m_spec, nullptr);
        if (!m_stream)
            return false;
        m_streamConnection = connection;
        pa_stream_set_write_callback(m_stream, &PulseClip::writeRequested, this);
        pa_stream_set_state_callback(m_stream, &PulseClip::stateChanged, this);
        pa_cvolume volume;
        pa_cvolume_set(&volume, m_spec.channels, pa_sw_volume_from_linear(double(m_volume)));
        if (pa_stream_connect_playback(m_stream, nullptr, nullptr, PA_STREAM_NOFLAGS, &volume, nullptr) < 0) {
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
            m_streamConnection = nullptr;
            return false;
        }
        return true;
    }

    // With the loop locked.
    void applyVolume()
    {
        const uint32_t index = pa_stream_get_index(m_stream);
        if (index == PA_INVALID_INDEX)
            return;  // set when the stream is ready
        pa_cvolume volume;
        pa_cvolume_set(&volume, m_spec.channels, pa_sw_volume_from_linear(double(m_volume)));
        if (pa_operation *operation = pa_context_set_sink_input_volume(pa_stream_get_context(m_stream), index, &volume,
                                                                       nullptr, nullptr))
            pa_operation_unref(operation);
    }

    // On the loop's thread.
    static void stateChanged(pa_stream *stream, void *userdata)
    {
        auto *clip = static_cast<PulseClip *>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            clip->applyVolume();  // a change made while the stream was being set up
        else if (state == PA_STREAM_FAILED)
            clip->m_failed = true;
    }

    static void drained(pa_stream *, int, void *userdata) { static_cast<PulseClip *>(userdata)->m_ended = true; }

    static void writeRequested(pa_stream *stream, size_t bytes, void *userdata)
    {
        auto *clip = static_cast<PulseClip *>(userdata);
        if (clip->m_draining)
            return;
        const qsizetype frame = qsizetype(pa_frame_size(&clip->m_spec));
        QByteArray chunk;
        chunk.reserve(qsizetype(bytes));
        while (chunk.size() < qsizetype(bytes)) {
            if (clip->m_position >= clip->m_pcm.size()) {
                if (!clip->m_looping)
                    break;
                clip->m_position = 0;
            }
            const qsizetype take = std::min(qsizetype(bytes) - chunk.size(), clip->m_pcm.size() - clip->m_position);
            chunk.append(clip->m_pcm.constData() + clip->m_position, take);
            clip->m_position += take;
        }
        // Whole frames only: a sample cut in two would shift every later one.
        const qsizetype whole = chunk.size() - chunk.size() % frame;
        if (whole > 0)
            pa_stream_write(stream, chunk.constData(), size_t(whole), nullptr, 0, PA_SEEK_RELATIVE);
        if (!clip->m_looping && clip->m_position >= clip->m_pcm.size()) {
            clip->m_draining = true;
            if (pa_operation *operation = pa_stream_drain(stream, &PulseClip::drained, clip))
                pa_operation_unref(operation);
        }
    }

    std::shared_ptr<PulseAudioPlayer::Server> m_server;
    QByteArray m_pcm;
    pa_sample_spec m_spec;
    float m_volume = 1;
    bool m_looping = false;
    bool m_wantsPlaying = false;
    pa_stream *m_stream = nullptr;
    PulseAudioConnection *m_streamConnection = nullptr;
    // Written on the loop's thread, read with its lock held.
    qsizetype m_position = 0;
    bool m_draining = false;
    bool m_ended = false;
    bool m_failed = false;

};

PulseAudioPlayer::Server::~Server()
{
    // Clips outlive the player only through this server; none remain when it goes.
    connection.reset();
}

void PulseAudioPlayer::Server::connect()
{
    for (PulseClip *clip : std::as_const(clips))
        clip->dropStream();
    ready = false;
    connection.reset();
    connection = std::make_unique<PulseAudioConnection>();
    const quint64 tried = ++generation;
    // On the loop's thread: each only hands the news home.
    const auto tell = [this, tried](void (Server::*step)(quint64)) {
        return [home = loopNews.home(&context), server = this, tried, step] {
            home.post([server, tried, step] { (server->*step)(tried); });
        };
    };
    connection->onReady(tell(&Server::connectionReady));
    connection->onFailed(tell(&Server::connectionEnded));
    connection->onLost(tell(&Server::connectionEnded));
    if (!connection->begin("Brimlet sounds")) {
        scheduleRetry();
        return;
    }
    connectLimit = scheduler.after(PulseAudioPlayer::connectTimeLimit, [this, tried] {
        if (tried == generation && !ready)
            connectionEnded(tried);
    });
}

void PulseAudioPlayer::Server::connectionReady(quint64 tried)
{
    if (tried != generation)
        return;
    connectLimit.cancel();
    retry.cancel();
    retryDelay = PulseAudioPlayer::firstRetryDelay;
    ready = true;
    for (PulseClip *clip : std::as_const(clips))
        clip->resume();
}

void PulseAudioPlayer::Server::connectionEnded(quint64 tried)
{
    if (tried != generation)
        return;
    ++generation;
    connectLimit.cancel();
    ready = false;
    // The streams died with the connection; the clips wait for the next one.
    for (PulseClip *clip : std::as_const(clips))
        clip->dropStream();
    scheduleRetry();
}

void PulseAudioPlayer::Server::scheduleRetry()
{
    const Duration delay = retryDelay;
    retryDelay = std::min<Duration>(retryDelay * 2, PulseAudioPlayer::longestRetryDelay);
    retry = scheduler.after(delay, [this] { connect(); });
}

PulseAudioPlayer::PulseAudioPlayer(Scheduler &scheduler, QObject *parent)
    : AudioPlayer(parent)
    , m_server(std::make_shared<Server>(scheduler))
{
    m_server->connect();
}

PulseAudioPlayer::~PulseAudioPlayer()
{
    m_systemSounds.clear();
    // Clips still held elsewhere keep the connection; its tries again end here.
    m_server->retry.cancel();
    m_server->connectLimit.cancel();
}

bool PulseAudioPlayer::isConnected() const
{
    return m_server->ready && m_server->connection && m_server->connection->ready();
}

bool PulseAudioPlayer::isRetryPending() const
{
    return m_server->retry.isActive();
}

std::unique_ptr<AudioClip> PulseAudioPlayer::createClip(const QByteArray &wav)
{
    const auto parsed = WavFile::parse(wav);
    if (!parsed)
        return nullptr;
    const auto format = pulseSampleFormat(parsed->bitsPerSample);
    if (!format)
        return nullptr;
    const pa_sample_spec spec{*format, uint32_t(parsed->sampleRate), uint8_t(parsed->channels)};
    if (!pa_sample_spec_valid(&spec))
        return nullptr;
    return std::make_unique<PulseClip>(m_server, parsed->samples, spec);
}

void PulseAudioPlayer::playSystemSound(const QString &name)
{
    const QString file = QtAudioPlayer::soundThemeFile(name, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (file.isEmpty()) {
        beep();
        return;
    }
    // Decoded to samples here, played as a clip: the decoder never touches the sound server.
    auto *decoder = new QAudioDecoder(this);
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(48000);
    format.setChannelCount(2);
    decoder->setAudioFormat(format);
    auto samples = std::make_shared<QByteArray>();
    auto actual = std::make_shared<QAudioFormat>();
    connect(decoder, &QAudioDecoder::bufferReady, decoder, [decoder, samples, actual] {
        const QAudioBuffer buffer = decoder->read();
        if (!buffer.isValid())
            return;
        *actual = buffer.format();
        samples->append(buffer.constData<char>(), buffer.byteCount());
    });
    connect(decoder, &QAudioDecoder::finished, this, [this, decoder, samples, actual] {
        decoder->deleteLater();
        const auto bits = actual->bytesPerSample() * 8;
        const auto sampleFormat = bits == 16 && actual->sampleFormat() == QAudioFormat::Int16
            ? std::optional<pa_sample_format_t>(PA_SAMPLE_S16LE)
            : std::nullopt;
        const pa_sample_spec spec{sampleFormat.value_or(PA_SAMPLE_INVALID), uint32_t(actual->sampleRate()),
                                  uint8_t(actual->channelCount())};
        if (!sampleFormat || !pa_sample_spec_valid(&spec) || samples->isEmpty()) {
            beep();
            return;
        }
        auto clip = std::make_unique<PulseClip>(m_server, *samples, spec);
        if (!clip->play()) {
            beep();
            return;
        }
        m_systemSounds.push_back(std::move(clip));
        // Ended sounds are let go now and then.
        if (!m_systemSoundSweep.isActive())
            m_systemSoundSweep = m_server->scheduler.every(std::chrono::seconds(5), [this] {
                std::erase_if(m_systemSounds, [](const auto &sound) { return !sound->isPlaying(); });
                if (m_systemSounds.empty())
                    m_systemSoundSweep.cancel();
            });
    });
    connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this, decoder] {
        decoder->deleteLater();
        beep();
    });
    decoder->setSource(QUrl::fromLocalFile(file));
    decoder->start();
}

void PulseAudioPlayer::beep()
{
    QtAudioPlayer().beep();
}
