#include "ScreenRecorderStore.h"

#include "ChildProcess.h"
#include "PlatformInfo.h"
#include "ScreenCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

ScreenRecorderStore *sharedScreenRecorderStore = nullptr;

const QString beganMarker = QStringLiteral("Press [q] to stop");

} // namespace

ScreenRecorderStore::ScreenRecorderStore(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_message = initialMessage();
}

ScreenRecorderStore::~ScreenRecorderStore()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    // Quitting or logging out mid-recording: FFmpeg writes the file's index on "q"; a killed
    // recording would be unplayable.
    if (m_process->isRunning())
        m_process->finishAndWait("q", quitLimit);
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
                       display};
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

    if (m_environment.x11Display.isEmpty()) {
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
    // FFmpeg grabs the X screen, which counts device pixels.
    const QRect display = screens.first().pixelFrame();
    QDir folder(m_environment.folder);
    if (!folder.mkpath(QStringLiteral("."))) {
        startFailed(QStringLiteral("The folder %1 could not be created.").arg(m_environment.folder));
        return;
    }
    const QString name = fileName(m_environment.scheduler.clock().wallNow(),
                                  [&folder](const QString &candidate) { return folder.exists(candidate); });
    const QString path = folder.filePath(name);

    // At most 30 frames a second with the pointer shown, no sound; "-n" never overwrites a file.
    const QStringList arguments{
        QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-n"),
        QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("30"),
        QStringLiteral("-draw_mouse"), QStringLiteral("1"),
        QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(display.width()).arg(display.height()),
        QStringLiteral("-i"), QStringLiteral("%1+%2,%3").arg(m_environment.x11Display).arg(display.x()).arg(display.y()),
        QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-tag:v"), QStringLiteral("hvc1"),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), path};

    m_process = m_environment.launcher.make();
    m_lastErrorLine.clear();
    m_starting = true;
    m_outputPath = path;
    connect(m_process.get(), &ChildProcess::failedToStart, this, [this](const QString &reason) {
        if (m_starting)
            startFailed(reason);
    });
    connect(m_process.get(), &ChildProcess::errorLine, this, [this](const QString &line) {
        m_lastErrorLine = line.trimmed();
        if (m_starting && line.contains(beganMarker))
            captureBegan();
    });
    connect(m_process.get(), &ChildProcess::finished, this, &ScreenRecorderStore::childEnded);
    m_limit = m_environment.scheduler.after(startLimit, [this] {
        if (m_starting)
            startFailed(QStringLiteral("FFmpeg did not begin recording."));
    });
    m_process->start(m_environment.ffmpegProgram, arguments);
}

void ScreenRecorderStore::captureBegan()
{
    m_starting = false;
    m_limit.cancel();
    m_lastErrorLine.clear();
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
    }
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
    // FFmpeg ends the file properly on "q"; a killed recording would be unplayable.
    m_process->write(QByteArrayLiteral("q"));
    m_limit = m_environment.scheduler.after(stopLimit, [this] {
        if (!m_stopping || !m_process)
            return;
        m_lastErrorLine = QStringLiteral("FFmpeg did not finish the file in time.");
        m_process->kill();
    });
}

QString ScreenRecorderStore::lastErrorDescription(int exitStatus, bool crashed) const
{
    if (!m_lastErrorLine.isEmpty() && (crashed || exitStatus != 0))
        return m_lastErrorLine;
    if (crashed)
        return QStringLiteral("FFmpeg ended unexpectedly.");
    return QStringLiteral("FFmpeg exited with status %1.").arg(exitStatus);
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
        const QFileInfo file(m_outputPath);
        const bool ended = exitStatus == 0 && !crashed;
        if (ended && file.exists() && file.size() > 0)
            finishStop(QStringLiteral("Saved to ") + file.fileName());
        else if (ended)
            finishStop(QStringLiteral("Recording could not stop cleanly: FFmpeg wrote no file."));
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
    }
}

void ScreenRecorderStore::finishStop(const QString &message)
{
    setMessage(message);
    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater();
    }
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
