#include "FfmpegSoftwareMoviePlayer.h"

#include <QMetaObject>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstring>

namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

} // namespace

// One open movie: its container, the software decoder of its video stream, and the picture
// decoded last.
struct FfmpegSoftwareMoviePlayer::Decoder {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int stream = -1;
    AVRational timeBase{1, 1};
    bool draining = false;

    ~Decoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Opens the first video stream of a local file; the reason on failure.
    QString open(const QString &path)
    {
        if (!packet || !frame)
            return QStringLiteral("out of memory");
        int status = avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr);
        if (status < 0)
            return ffmpegError(status);
        if ((status = avformat_find_stream_info(format, nullptr)) < 0)
            return ffmpegError(status);
        const AVCodec *decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            return QStringLiteral("no video stream");
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            return QStringLiteral("out of memory");
        if ((status = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar)) < 0)
            return ffmpegError(status);
        // No hardware device is given, so the decoder picks its software picture format.
        codec->thread_count = 1;
        if ((status = avcodec_open2(codec, decoder, nullptr)) < 0)
            return ffmpegError(status);
        timeBase = format->streams[stream]->time_base;
        return {};
    }

    // The next picture, or false at the end (or on a damaged stream).
    bool next()
    {
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received != AVERROR(EAGAIN) || draining)
                return false;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    // When the current picture is due, from the movie's start.
    Duration due() const
    {
        const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (stamp == AV_NOPTS_VALUE)
            return Duration::zero();
        const int64_t start = format->streams[stream]->start_time != AV_NOPTS_VALUE ? format->streams[stream]->start_time : 0;
        const double seconds = double(stamp - start) * av_q2d(timeBase);
        return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
    }

    // The current picture as a video frame; invalid for a picture format other than planar 4:2:0.
    QVideoFrame videoFrame() const
    {
        const bool planar420 = frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P;
        if (!planar420 || frame->width <= 0 || frame->height <= 0)
            return {};
        QVideoFrameFormat format(QSize(frame->width, frame->height), QVideoFrameFormat::Format_YUV420P);
        format.setColorRange(frame->format == AV_PIX_FMT_YUVJ420P || frame->color_range == AVCOL_RANGE_JPEG
                                 ? QVideoFrameFormat::ColorRange_Full
                                 : QVideoFrameFormat::ColorRange_Video);
        QVideoFrame picture(format);
        if (!picture.map(QVideoFrame::WriteOnly))
            return {};
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
            const int bytes = plane == 0 ? frame->width : (frame->width + 1) / 2;
            for (int row = 0; row < rows; ++row)
                std::memcpy(picture.bits(plane) + qsizetype(row) * picture.bytesPerLine(plane),
                            frame->data[plane] + qsizetype(row) * frame->linesize[plane], size_t(bytes));
        }
        picture.unmap();
        return picture;
    }
};

FfmpegSoftwareMoviePlayer::FfmpegSoftwareMoviePlayer(Scheduler &scheduler, QObject *parent)
    : MoviePlayer(parent)
    , m_scheduler(scheduler)
{
}

FfmpegSoftwareMoviePlayer::~FfmpegSoftwareMoviePlayer() = default;

void FfmpegSoftwareMoviePlayer::setVideoOutput(QObject *output)
{
    auto *sink = qobject_cast<QVideoSink *>(output);
    if (!sink && output)
        sink = output->property("videoSink").value<QVideoSink *>();
    m_sink = sink;
}

void FfmpegSoftwareMoviePlayer::play(const QUrl &movie)
{
    stop();
    m_shownFrames = 0;
    if (movie.isEmpty()) {
        if (m_sink)
            m_sink->setVideoFrame(QVideoFrame());
        return;
    }
    const quint64 generation = m_generation;
    const QString path = movie.isLocalFile() ? movie.toLocalFile() : QString();
    auto decoder = std::make_unique<Decoder>();
    const QString failure = path.isEmpty() ? QStringLiteral("not a local file: ") + movie.toString() : decoder->open(path);
    // The answer comes after play() returns, as a media backend's does.
    QMetaObject::invokeMethod(this, [this, generation, failure] {
        if (generation != m_generation)
            return;
        if (!failure.isEmpty()) {
            fail(failure);
            return;
        }
        if (!m_decoder->next()) {
            fail(QStringLiteral("the movie holds no picture"));
            return;
        }
        m_startedAt = m_scheduler.now();
        showDecodedFrame();
    }, Qt::QueuedConnection);
    if (failure.isEmpty())
        m_decoder = std::move(decoder);
}

void FfmpegSoftwareMoviePlayer::stop()
{
    ++m_generation;
    m_nextFrame.cancel();
    m_decoder.reset();
}

void FfmpegSoftwareMoviePlayer::fail(const QString &reason)
{
    stop();
    Q_EMIT failedToLoad(reason);
}

void FfmpegSoftwareMoviePlayer::showDecodedFrame()
{
    const quint64 generation = m_generation;
    const QVideoFrame picture = m_decoder->videoFrame();
    if (!picture.isValid()) {
        fail(QStringLiteral("unsupported picture format"));
        return;
    }
    if (m_sink)
        m_sink->setVideoFrame(picture);
    if (++m_shownFrames == 1)
        Q_EMIT readyForDisplay();
    if (generation != m_generation)
        return;  // a handler stopped or replaced the movie
    if (!m_decoder->next()) {
        // The last picture stays in the sink.
        m_decoder.reset();
        Q_EMIT finished();
        return;
    }
    // The next picture is shown when it is due; a late turn shows it at once.
    const Duration played = m_scheduler.now() - m_startedAt;
    m_nextFrame = m_scheduler.after(std::max(Duration::zero(), m_decoder->due() - played), [this] { showDecodedFrame(); });
}
