#include "ScreenRecorderStore.h"

#include "ChildProcess.h"
#include "DefaultsStore.h"
#include "PlatformInfo.h"
#include "ScreenCastPortal.h"
#include "ScreenCatalog.h"

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStandardPaths>

#include <algorithm>

namespace {

ScreenRecorderStore *sharedScreenRecorderStore = nullptr;

const QString beganMarker = QStringLiteral("Press [q] to stop");
// gst-launch-1.0 -v names the caps on the file's pad once the muxer has its first frame.
const QString gstreamerBeganMarker = QStringLiteral("GstFileSink:file.GstPad:sink: caps = ");
const QString gstreamerErrorPrefix = QStringLiteral("ERROR: from element ");

// A sentence of the portal's, ended.
QString sentence(QString text)
{
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    return text;
}

// One MP4 box within bytes read: its type and where its body lies.
struct Mp4Box {
    QByteArray type;
    qsizetype body = 0;
    qsizetype end = 0;
};

// The whole boxes between `from` and `to` of `data`, up to the first one cut short.
QList<Mp4Box> childBoxes(const QByteArray &data, qsizetype from, qsizetype to)
{
    QList<Mp4Box> boxes;
    for (qsizetype at = from; at + 8 <= to;) {
        quint64 length = qFromBigEndian<quint32>(data.constData() + at);
        qsizetype header = 8;
        if (length == 1) {
            if (at + 16 > to)
                break;
            length = qFromBigEndian<quint64>(data.constData() + at + 8);
            header = 16;
        } else if (length == 0) {
            length = quint64(to - at);
        }
        if (length < quint64(header) || length > quint64(to - at))
            break;
        boxes.append({data.mid(at + 4, 4), at + header, at + qsizetype(length)});
        at += qsizetype(length);
    }
    return boxes;
}

std::optional<Mp4Box> childBox(const QByteArray &data, const Mp4Box &parent, const char *type)
{
    for (const Mp4Box &child : childBoxes(data, parent.body, parent.end))
        if (child.type == type)
            return child;
    return std::nullopt;
}

// A 32-bit field of a box's body, when the body holds it.
std::optional<quint32> field32(const QByteArray &data, const Mp4Box &box, qsizetype offset)
{
    if (box.body + offset + 4 > box.end)
        return std::nullopt;
    return qFromBigEndian<quint32>(data.constData() + box.body + offset);
}

// What the movie header says of the video track: its number, its time scale and the default
// length of its frames.
struct Mp4Track {
    quint32 id = 0;
    quint32 timescale = 0;
    quint32 defaultDuration = 0;
};

std::optional<Mp4Track> videoTrack(const QByteArray &moov)
{
    const Mp4Box whole{"moov", 0, moov.size()};
    for (const Mp4Box &trak : childBoxes(moov, 0, moov.size())) {
        if (trak.type != "trak")
            continue;
        const auto tkhd = childBox(moov, trak, "tkhd");
        const auto mdia = childBox(moov, trak, "mdia");
        const auto mdhd = mdia ? childBox(moov, *mdia, "mdhd") : std::nullopt;
        const auto hdlr = mdia ? childBox(moov, *mdia, "hdlr") : std::nullopt;
        if (!tkhd || !mdhd || !hdlr || moov.mid(hdlr->body + 8, 4) != "vide")
            continue;
        const bool longTimes = moov.at(mdhd->body) == 1;
        const auto id = field32(moov, *tkhd, moov.at(tkhd->body) == 1 ? 20 : 12);
        const auto timescale = field32(moov, *mdhd, longTimes ? 20 : 12);
        if (!id || !timescale || *timescale == 0)
            continue;
        Mp4Track track{*id, *timescale, 0};
        if (const auto mvex = childBox(moov, whole, "mvex"))
            for (const Mp4Box &trex : childBoxes(moov, mvex->body, mvex->end))
                if (trex.type == "trex" && field32(moov, trex, 4) == track.id)
                    track.defaultDuration = field32(moov, trex, 12).value_or(0);
        return track;
    }
    return std::nullopt;
}

// The time the track's frames in one fragment last, in the track's time scale.
quint64 fragmentDuration(const QByteArray &moof, const Mp4Track &track)
{
    quint64 total = 0;
    for (const Mp4Box &traf : childBoxes(moof, 0, moof.size())) {
        const auto tfhd = traf.type == "traf" ? childBox(moof, traf, "tfhd") : std::nullopt;
        if (!tfhd || field32(moof, *tfhd, 4) != track.id)
            continue;
        const quint32 tfhdFlags = field32(moof, *tfhd, 0).value_or(0) & 0xffffff;
        quint32 defaultDuration = track.defaultDuration;
        if (tfhdFlags & 0x08) {
            // After the track number: a 64-bit data offset and a 32-bit description index when present.
            const qsizetype at = 8 + ((tfhdFlags & 0x01) ? 8 : 0) + ((tfhdFlags & 0x02) ? 4 : 0);
            defaultDuration = field32(moof, *tfhd, at).value_or(defaultDuration);
        }
        for (const Mp4Box &trun : childBoxes(moof, traf.body, traf.end)) {
            if (trun.type != "trun")
                continue;
            const quint32 flags = field32(moof, trun, 0).value_or(0) & 0xffffff;
            const quint32 count = field32(moof, trun, 4).value_or(0);
            if (!(flags & 0x100)) {
                total += quint64(count) * defaultDuration;
                continue;
            }
            qsizetype at = 8 + ((flags & 0x01) ? 4 : 0) + ((flags & 0x04) ? 4 : 0);
            const qsizetype sampleSize = 4 * (1 + ((flags & 0x200) ? 1 : 0) + ((flags & 0x400) ? 1 : 0)
                                              + ((flags & 0x800) ? 1 : 0));
            for (quint32 sample = 0; sample < count; ++sample, at += sampleSize) {
                const auto duration = field32(moof, trun, at);
                if (!duration)
                    break;
                total += *duration;
            }
        }
    }
    return total;
}

} // namespace

ScreenRecorderStore::ScreenRecorderStore(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_message = initialMessage();
    if (m_environment.screenCast)
        connect(m_environment.screenCast, &ScreenCastPortal::closedByDesktop, this, [this] {
            // The user stopped sharing from the desktop's own controls: the file is finished as on
            // Stop, or else kept up to its last whole second once the stream is gone.
            if (m_sharing && m_isRecording && !m_isTransitioning) {
                m_shareEnded = true;
                stopRecording();
                m_limit = m_environment.scheduler.after(endedShareLimit, [this] {
                    if (m_stopping && m_process)
                        m_process->kill();
                });
            }
        });
}

ScreenRecorderStore::~ScreenRecorderStore()
{
    if (!m_process) {
        // Quitting while the desktop's dialog is open: its answer must not reach this store.
        endSharing();
        return;
    }
    m_process->disconnect(this);
    // Quitting or logging out mid-recording: FFmpeg writes the file's index on "q" (a killed
    // recording would be unplayable), gst-launch-1.0 -e its last fragment on an interrupt.
    if (m_process->isRunning())
        m_process->finishAndWait(m_sharing ? QByteArray() : QByteArrayLiteral("q"), quitLimit);
    endSharing();
}

ScreenRecorderStore::Environment ScreenRecorderStore::systemEnvironment(ChildProcessLauncher &launcher,
                                                                        Scheduler &scheduler, ScreenCatalog &screens,
                                                                        std::function<bool()> isSectionEnabled)
{
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath() + QStringLiteral("/Videos");
    const QString label = QDir(QDir::homePath()).relativeFilePath(videos) + QStringLiteral("/Brimlet Recordings");
    // Through XWayland only X clients would be grabbed, never the compositor's screen.
    const QString display = PlatformInfo::isWaylandSession() ? QString() : qEnvironmentVariable("DISPLAY");
    return Environment{launcher,
                       scheduler,
                       screens,
                       std::move(isSectionEnabled),
                       videos + QStringLiteral("/Brimlet Recordings"),
                       label,
                       QStringLiteral("/usr/bin/ffmpeg"),
                       display,
                       nullptr,
                       QStringLiteral("/usr/bin/gst-launch-1.0")};
}

ScreenRecorderStore *ScreenRecorderStore::shared()
{
    return sharedScreenRecorderStore;
}

void ScreenRecorderStore::setShared(ScreenRecorderStore *store)
{
    sharedScreenRecorderStore = store;
}

ScreenRecorderStore *ScreenRecorderStore::create(QQmlEngine *, QJSEngine *)
{
    ScreenRecorderStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QString ScreenRecorderStore::initialMessage() const
{
    return QStringLiteral("Recording saves to %1.").arg(m_environment.folderLabel);
}

QString ScreenRecorderStore::fileName(const QDateTime &start, const std::function<bool(const QString &)> &exists)
{
    const QString stem = QStringLiteral("Brimlet-") + start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = stem + QStringLiteral(".mp4");
    // Two recordings within one second never share a file.
    for (int suffix = 2; exists(name); ++suffix)
        name = QStringLiteral("%1-%2.mp4").arg(stem).arg(suffix);
    return name;
}

QStringList ScreenRecorderStore::gstreamerArguments(quint32 node, const QString &path)
{
    // gst-launch-1.0 joins its arguments into one pipeline description: the file's path goes in
    // quotes, with its quotes and backslashes escaped.
    QString quoted = path;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    // -e: an interrupt ends the stream, so the muxer writes the file's index. The desktop sends
    // frames only when the screen changes: the last one is repeated each second and the rate made
    // a steady 30 a second, which the encoder needs. The encoder has a thread of its own behind a
    // short queue that drops the oldest frames when it falls behind (a busy machine): else the
    // source waits for it, the frames to fill in grow with each wait and the end of the stream
    // never gets through. The file is written in fragments of a second as they come, unbuffered:
    // when the desktop takes the stream away, pipewiresrc never passes the end of the stream on,
    // and a killed recording stays playable up to its last second.
    return {QStringLiteral("--no-fault"), QStringLiteral("-e"), QStringLiteral("-v"),
            QStringLiteral("pipewiresrc"), QStringLiteral("fd=3"), QStringLiteral("path=%1").arg(node),
            QStringLiteral("do-timestamp=true"), QStringLiteral("keepalive-time=1000"), QStringLiteral("!"),
            QStringLiteral("videorate"), QStringLiteral("!"), QStringLiteral("video/x-raw,framerate=30/1"), QStringLiteral("!"),
            QStringLiteral("queue"), QStringLiteral("leaky=downstream"), QStringLiteral("max-size-buffers=4"),
            QStringLiteral("max-size-bytes=0"), QStringLiteral("max-size-time=0"), QStringLiteral("!"),
            QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("video/x-raw,format=I420"), QStringLiteral("!"),
            QStringLiteral("x265enc"), QStringLiteral("speed-preset=ultrafast"), QStringLiteral("tune=zerolatency"), QStringLiteral("!"),
            QStringLiteral("h265parse"), QStringLiteral("!"), QStringLiteral("video/x-h265,stream-format=hvc1"), QStringLiteral("!"),
            QStringLiteral("mp4mux"), QStringLiteral("fragment-duration=1000"), QStringLiteral("!"),
            QStringLiteral("filesink"), QStringLiteral("name=file"), QStringLiteral("buffer-mode=unbuffered"),
            QStringLiteral("location=\"%1\"").arg(quoted)};
}

QStringList ScreenRecorderStore::ffmpegArguments(const QString &display, const QRect &frame, const QString &path)
{
    // At most 30 frames a second with the pointer shown, no sound; "-n" never overwrites a file.
    // A key frame each second begins a fragment, written out at once: an FFmpeg that has to be
    // killed (a busy machine) leaves a file that plays up to its last second.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-n"),
            QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("30"),
            QStringLiteral("-draw_mouse"), QStringLiteral("1"),
            QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()),
            QStringLiteral("-i"), QStringLiteral("%1+%2,%3").arg(display).arg(frame.x()).arg(frame.y()),
            QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-x265-params"), QStringLiteral("keyint=30:min-keyint=30:log-level=error"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-tag:v"), QStringLiteral("hvc1"),
            QStringLiteral("-movflags"), QStringLiteral("+frag_keyframe+empty_moov+default_base_moof"),
            QStringLiteral("-flush_packets"), QStringLiteral("1"), path};
}

bool ScreenRecorderStore::holdsWholeFragment(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    bool header = false, fragmentOpen = false;
    // The file's top-level boxes, up to the first one cut short.
    for (qint64 at = 0; at + 8 <= size;) {
        if (!file.seek(at))
            return false;
        const QByteArray box = file.read(16);
        if (box.size() < 8)
            return false;
        quint64 length = qFromBigEndian<quint32>(box.constData());
        const QByteArray type = box.mid(4, 4);
        if (length == 1) {
            if (box.size() < 16)
                return false;
            length = qFromBigEndian<quint64>(box.constData() + 8);
        } else if (length == 0) {
            length = quint64(size - at);  // to the end of the file
        }
        if (length < 8 || length > quint64(size - at))
            return false;
        if (type == "moov")
            header = true;
        else if (type == "moof")
            fragmentOpen = true;
        else if (type == "mdat" && fragmentOpen && header)
            return true;
        at += qint64(length);
    }
    return false;
}

std::optional<double> ScreenRecorderStore::heldSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // Headers of a few kilobytes each; anything far larger is no header of a recording of ours.
    constexpr qint64 headerLimit = 64 * 1024 * 1024;
    std::optional<Mp4Track> track;
    quint64 held = 0;
    std::optional<quint64> pending;
    // The file's top-level boxes, up to the first one cut short: a fragment counts once its frames
    // are all there.
    for (qint64 at = 0; at + 8 <= size;) {
        if (!file.seek(at))
            break;
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            break;
        quint64 length = qFromBigEndian<quint32>(head.constData());
        qint64 header = 8;
        if (length == 1) {
            if (head.size() < 16)
                break;
            length = qFromBigEndian<quint64>(head.constData() + 8);
            header = 16;
        } else if (length == 0) {
            length = quint64(size - at);
        }
        if (length < quint64(header) || length > quint64(size - at))
            break;
        const QByteArray type = head.mid(4, 4);
        const qint64 bodyLength = qint64(length) - header;
        if ((type == "moov" || type == "moof") && bodyLength <= headerLimit) {
            if (!file.seek(at + header))
                break;
            const QByteArray body = file.read(bodyLength);
            if (body.size() != bodyLength)
                break;
            if (type == "moov")
                track = videoTrack(body);
            else if (track)
                pending = fragmentDuration(body, *track);
        } else if (type == "mdat" && pending) {
            held += *pending;
            pending.reset();
        }
        at += qint64(length);
    }
    if (!track)
        return std::nullopt;
    return double(held) / track->timescale;
}

bool ScreenRecorderStore::keptLessThanRecorded(double held, double recorded)
{
    return recorded - held > std::max(1.0, recorded / 10);
}

QString ScreenRecorderStore::savedMessage(const QFileInfo &file) const
{
    const QString saved = QStringLiteral("Saved to ") + file.fileName();
    const std::optional<double> held = heldSeconds(file.filePath());
    const double recorded = std::chrono::duration<double>(m_stopBegan - m_recordingBegan).count();
    if (!held || !keptLessThanRecorded(*held, recorded))
        return saved;
    return saved
        + QStringLiteral(", but it holds only %1 s of the %2 s recorded: the computer was too busy to capture the rest.")
              .arg(QString::number(*held, 'f', 1), QString::number(recorded, 'f', 1));
}

void ScreenRecorderStore::toggleRecording()
{
    if (m_isTransitioning)
        return;
    if (m_isRecording)
        stopRecording();
    else
        startRecording();
}

void ScreenRecorderStore::startRecording()
{
    const auto sectionEnabled = [this] { return !m_environment.isSectionEnabled || m_environment.isSectionEnabled(); };
    if (!sectionEnabled() || m_isTransitioning)
        return;
    setIsTransitioning(true);

    if (m_environment.x11Display.isEmpty() && !m_environment.screenCast) {
        startFailed(QStringLiteral("screen recording needs an X11 session."));
        return;
    }
    if (!sectionEnabled()) {
        finishStart();
        return;
    }
    const QList<ScreenInfo> screens = m_environment.screens.screens();
    if (screens.isEmpty()) {
        setMessage(QStringLiteral("No display is available to record."));
        finishStart();
        return;
    }
    QDir folder(m_environment.folder);
    if (!folder.mkpath(QStringLiteral("."))) {
        startFailed(QStringLiteral("The folder %1 could not be created.").arg(m_environment.folder));
        return;
    }
    const QString name = fileName(m_environment.scheduler.clock().wallNow(),
                                  [&folder](const QString &candidate) { return folder.exists(candidate); });
    const QString path = folder.filePath(name);
    if (m_environment.x11Display.isEmpty()) {
        startSharedScreen(path);
        return;
    }

    // FFmpeg grabs the X screen, which counts device pixels.
    const QStringList arguments = ffmpegArguments(m_environment.x11Display, screens.first().pixelFrame(), path);
    m_outputPath = path;
    launch(m_environment.ffmpegProgram, arguments, -1);
}

void ScreenRecorderStore::startSharedScreen(const QString &path)
{
    using Outcome = ScreenCastPortal::Result::Outcome;
    m_sharing = true;
    m_starting = true;
    ScreenCastPortal &portal = *m_environment.screenCast;
    m_limit = m_environment.scheduler.after(shareLimit, [this] {
        if (m_starting && !m_process)
            startFailed(QStringLiteral("the desktop did not share the screen in time."));
    });
    DefaultsStore *settings = m_environment.settings;
    const QString restoreToken = settings ? settings->string(restoreTokenKey).value_or(QString()) : QString();
    // The desktop's chooser may be behind other windows: the panel says what the start waits for.
    setMessage(restoreToken.isEmpty() ? QStringLiteral("Waiting for the desktop's screen-sharing dialog\u2026")
                                      : QStringLiteral("Waiting for the desktop to share the screen\u2026"));
    portal.start(restoreToken, [this, path, settings](const ScreenCastPortal::Result &result) {
        if (!m_starting || m_process)
            return;
        switch (result.outcome) {
        case Outcome::started:
            // A token is good for one session: the new one stands for the same choice.
            if (settings && result.restoreToken.isEmpty())
                settings->remove(restoreTokenKey);
            else if (settings)
                settings->setString(restoreTokenKey, result.restoreToken);
            m_remote = result.remote;
            sharedScreenReady(path, result.node);
            return;
        case Outcome::cancelled:
            startFailed(QStringLiteral("the screen sharing was cancelled."));
            return;
        case Outcome::unavailable:
            startFailed(QStringLiteral("this desktop offers no screen sharing (xdg-desktop-portal)."));
            return;
        case Outcome::failed:
            startFailed(result.error.isEmpty() ? QStringLiteral("the desktop did not share the screen.")
                                               : sentence(result.error));
            return;
        }
    });
}

void ScreenRecorderStore::sharedScreenReady(const QString &path, quint32 node)
{
    m_limit.cancel();
    // Another program may have taken the name while the desktop's dialog was open.
    if (QFileInfo::exists(path)) {
        startFailed(QStringLiteral("the file %1 appeared meanwhile.").arg(QFileInfo(path).fileName()));
        return;
    }
    m_outputPath = path;
    launch(m_environment.gstreamerProgram, gstreamerArguments(node, path), m_remote.fileDescriptor());
}

void ScreenRecorderStore::launch(const QString &program, const QStringList &arguments, int passedDescriptor)
{
    m_process = m_environment.launcher.make();
    m_lastErrorLine.clear();
    m_starting = true;
    connect(m_process.get(), &ChildProcess::failedToStart, this, [this](const QString &reason) {
        if (m_starting)
            startFailed(reason);
    });
    connect(m_process.get(), &ChildProcess::errorLine, this, [this](const QString &line) {
        if (!m_sharing) {
            m_lastErrorLine = line.trimmed();
            if (m_starting && line.contains(beganMarker))
                captureBegan();
            return;
        }
        // gst-launch-1.0 -v reports much else on the same stream: only its errors are kept.
        if (line.startsWith(gstreamerErrorPrefix)) {
            const QString rest = line.mid(gstreamerErrorPrefix.size());
            const qsizetype colon = rest.indexOf(QStringLiteral(": "));
            m_lastErrorLine = (colon >= 0 ? rest.mid(colon + 2) : rest).trimmed();
        } else if (line.startsWith(QStringLiteral("ERROR: ")) || line.startsWith(QStringLiteral("WARNING: erroneous pipeline: "))) {
            m_lastErrorLine = line.mid(line.indexOf(u' ') + 1).trimmed();
        } else if (m_starting && line.contains(gstreamerBeganMarker)) {
            captureBegan();
        }
    });
    connect(m_process.get(), &ChildProcess::finished, this, &ScreenRecorderStore::childEnded);
    m_limit = m_environment.scheduler.after(startLimit, [this] {
        if (m_starting)
            startFailed(m_sharing ? QStringLiteral("GStreamer did not begin recording.")
                                  : QStringLiteral("FFmpeg did not begin recording."));
    });
    ChildProcess::StartOptions options;
    options.passedDescriptor = passedDescriptor;
    options.outputLines = m_sharing;
    m_process->start(program, arguments, options);
}

void ScreenRecorderStore::endSharing()
{
    if (!m_sharing)
        return;
    m_sharing = false;
    m_shareEnded = false;
    m_remote = QDBusUnixFileDescriptor();
    if (m_environment.screenCast)
        m_environment.screenCast->close();
}

void ScreenRecorderStore::captureBegan()
{
    m_starting = false;
    m_limit.cancel();
    m_lastErrorLine.clear();
    m_recordingBegan = m_environment.scheduler.clock().now();
    setIsRecording(true);
    setMessage(QStringLiteral("Recording screen\u2026"));
    finishStart();
}

void ScreenRecorderStore::startFailed(const QString &description)
{
    m_starting = false;
    m_limit.cancel();
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process.release()->deleteLater();
        // GStreamer opens the file before the first frame: a start that failed leaves none behind.
        if (m_sharing && !m_outputPath.isEmpty())
            QFile::remove(m_outputPath);
    }
    endSharing();
    m_outputPath.clear();
    setMessage(QStringLiteral("Recording could not start: ") + description);
    finishStart();
}

void ScreenRecorderStore::finishStart()
{
    setIsTransitioning(false);
    // A section switched off during the start does not leave a recording running.
    if (m_isRecording && m_environment.isSectionEnabled && !m_environment.isSectionEnabled())
        stopRecording();
}

void ScreenRecorderStore::stopRecording()
{
    if (!m_process || !m_isRecording || m_isTransitioning)
        return;
    setIsTransitioning(true);
    m_stopping = true;
    m_stopCutShort = false;
    m_stopBegan = m_environment.scheduler.clock().now();
    m_stopFileSize = QFileInfo(m_outputPath).size();
    // FFmpeg ends the file properly on "q", gst-launch-1.0 -e on an interrupt.
    if (m_sharing)
        m_process->interrupt();
    else
        m_process->write(QByteArrayLiteral("q"));
    watchStop();
    // A busy machine may take a minute: the panel says what the greyed Stop waits for.
    m_stopNotice = m_environment.scheduler.after(stopNoticeDelay, [this] {
        if (m_stopping)
            setMessage(QStringLiteral("Finishing the recording\u2026"));
    });
}

void ScreenRecorderStore::watchStop()
{
    m_limit = m_environment.scheduler.after(stopLimit, [this] {
        if (!m_stopping || !m_process)
            return;
        // Still writing: a busy machine, not a stuck program.
        const qint64 size = QFileInfo(m_outputPath).size();
        const bool growing = size > m_stopFileSize;
        m_stopFileSize = size;
        if (growing && m_environment.scheduler.clock().now() - m_stopBegan < stopCeiling) {
            watchStop();
            return;
        }
        // The file's whole fragments stay playable.
        m_stopCutShort = true;
        m_process->kill();
    });
}

QString ScreenRecorderStore::lastErrorDescription(int exitStatus, bool crashed) const
{
    if (!m_lastErrorLine.isEmpty() && (crashed || exitStatus != 0))
        return m_lastErrorLine;
    const QString program = m_sharing ? QStringLiteral("GStreamer") : QStringLiteral("FFmpeg");
    if (crashed)
        return program + QStringLiteral(" ended unexpectedly.");
    return QStringLiteral("%1 exited with status %2.").arg(program).arg(exitStatus);
}

void ScreenRecorderStore::childEnded(int exitStatus, bool crashed)
{
    if (m_starting) {
        startFailed(lastErrorDescription(exitStatus == 0 && !crashed ? 1 : exitStatus, crashed));
        return;
    }
    if (m_stopping) {
        m_stopping = false;
        m_limit.cancel();
        m_stopNotice.cancel();
        const QFileInfo file(m_outputPath);
        const bool ended = exitStatus == 0 && !crashed;
        const QString program = m_sharing ? QStringLiteral("GStreamer") : QStringLiteral("FFmpeg");
        if (ended && file.exists() && file.size() > 0)
            finishStop(savedMessage(file));
        else if (ended)
            finishStop(QStringLiteral("Recording could not stop cleanly: %1 wrote no file.").arg(program));
        else if (m_shareEnded && holdsWholeFragment(m_outputPath))
            finishStop(QStringLiteral("Saved to %1 (the desktop ended the screen sharing)").arg(file.fileName()));
        else if (m_stopCutShort && holdsWholeFragment(m_outputPath))
            finishStop(QStringLiteral("Saved to %1 (%2 did not finish in time: the last second may be missing)")
                           .arg(file.fileName(), program));
        else if (m_stopCutShort)
            finishStop(QStringLiteral("Recording could not stop cleanly: %1 did not finish the file in time.").arg(program));
        else
            finishStop(QStringLiteral("Recording could not stop cleanly: ") + lastErrorDescription(exitStatus, crashed));
        return;
    }
    if (m_isRecording) {
        // The recording ended by itself: the file is left where it is and the store is idle.
        setMessage(QStringLiteral("Recording failed: ") + lastErrorDescription(exitStatus == 0 ? 1 : exitStatus, crashed));
        setIsRecording(false);
        if (m_process) {
            m_process->disconnect(this);
            m_process.release()->deleteLater();
        }
        endSharing();
    }
}

void ScreenRecorderStore::finishStop(const QString &message)
{
    setMessage(message);
    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater();
    }
    endSharing();
    m_outputPath.clear();
    setIsRecording(false);
    setIsTransitioning(false);
}

void ScreenRecorderStore::setIsRecording(bool recording)
{
    if (m_isRecording == recording)
        return;
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
}

void ScreenRecorderStore::setIsTransitioning(bool transitioning)
{
    if (m_isTransitioning == transitioning)
        return;
    m_isTransitioning = transitioning;
    Q_EMIT isTransitioningChanged();
}

void ScreenRecorderStore::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}
