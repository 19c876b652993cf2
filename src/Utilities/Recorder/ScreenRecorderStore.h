#pragma once

#include "Scheduler.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QRect>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class ChildProcess;
class QFileInfo;
class ChildProcessLauncher;
class DefaultsStore;
class QJSEngine;
class QQmlEngine;
class ScreenCastPortal;
class ScreenCatalog;

// Records the first display to an H.265 MP4 in the user's videos folder, through FFmpeg's X11
// screen grabber run as a child process; on Wayland, the monitor the desktop shares through its
// screen-sharing portal, read from PipeWire by a GStreamer pipeline. One recording at a time; each
// is a new file, written in fragments of about a second, so that a recording program that has to
// be ended still leaves a playable file.
class ScreenRecorderStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isTransitioning READ isTransitioning NOTIFY isTransitioningChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    struct Environment {
        ChildProcessLauncher &launcher;
        Scheduler &scheduler;
        ScreenCatalog &screens;
        // Whether the island's "screen-recorder" section is enabled.
        std::function<bool()> isSectionEnabled;
        // The folder the recordings go to, and how it is named in the messages.
        QString folder;
        QString folderLabel;
        QString ffmpegProgram = QStringLiteral("/usr/bin/ffmpeg");
        // The X display to grab; empty when the session has none (Wayland, no display).
        QString x11Display;
        // Without an X display: the desktop's screen sharing, and the program that records it.
        ScreenCastPortal *screenCast = nullptr;
        QString gstreamerProgram = QStringLiteral("/usr/bin/gst-launch-1.0");
        // The user's settings, where the desktop's answer to its screen-sharing chooser is kept
        // (restoreTokenKey) so that it is asked once; none: asked at every recording.
        DefaultsStore *settings = nullptr;
    };

    static inline const QString restoreTokenKey = QStringLiteral("utilities.screenRecorderRestoreToken");

    // How long the desktop may take to share the screen (its dialog waits for the user).
    static constexpr Duration shareLimit = std::chrono::minutes(2);
    // How long the recording program may take to begin; and, once told to stop, how long the file
    // may stay the same size before the program is ended (a busy machine finishes slowly, but the
    // file grows meanwhile), and how long a stop lasts at most.
    static constexpr Duration startLimit = std::chrono::seconds(10);
    static constexpr Duration stopLimit = std::chrono::seconds(15);
    static constexpr Duration stopCeiling = std::chrono::minutes(2);
    // A stop that lasts longer than this says that the file is being finished.
    static constexpr Duration stopNoticeDelay = std::chrono::seconds(1);
    // How long GStreamer may take to finish the file once the desktop took the stream away.
    static constexpr Duration endedShareLimit = std::chrono::seconds(3);
    // How long quitting waits for the recording program to finish the file (then again after
    // interrupting it, or killing it when it was interrupted first).
    static constexpr std::chrono::milliseconds quitLimit{3000};

    explicit ScreenRecorderStore(Environment environment, QObject *parent = nullptr);
    ~ScreenRecorderStore() override;

    // The videos folder of the XDG user folders, and the environment of the running session.
    static Environment systemEnvironment(ChildProcessLauncher &launcher, Scheduler &scheduler, ScreenCatalog &screens,
                                         std::function<bool()> isSectionEnabled);
    static ScreenRecorderStore *shared();
    static void setShared(ScreenRecorderStore *store);
    static ScreenRecorderStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    // The record control: stops while recording, else starts; nothing during a transition.
    Q_INVOKABLE void toggleRecording();

    bool isRecording() const { return m_isRecording; }
    bool isTransitioning() const { return m_isTransitioning; }
    QString message() const { return m_message; }
    QString outputPath() const { return m_outputPath; }

    // "Brimlet-yyyy-MM-dd-HHmmss.mp4" in local time, with "-2", "-3"... when taken.
    static QString fileName(const QDateTime &start, const std::function<bool(const QString &)> &exists);
    // The gst-launch-1.0 arguments that record PipeWire node `node` of the connection passed as
    // descriptor 3 into `path`.
    static QStringList gstreamerArguments(quint32 node, const QString &path);
    // The FFmpeg arguments that record the pixels `frame` of X display `display` into `path`.
    static QStringList ffmpegArguments(const QString &display, const QRect &frame, const QString &path);
    // Whether an MP4 file holds its movie header and at least one whole fragment of frames: what a
    // recording program that was ended leaves is playable up to its last whole fragment.
    static bool holdsWholeFragment(const QString &path);
    // How many seconds of frames an MP4 written in fragments holds, its whole fragments counted;
    // nothing when it holds no movie header to time them by.
    static std::optional<double> heldSeconds(const QString &path);
    // A busy machine records fewer moments than pass: a file short by more than this (a second,
    // or a tenth of the time recorded when that is more) says so.
    static bool keptLessThanRecorded(double held, double recorded);
    QString initialMessage() const;

Q_SIGNALS:
    void isRecordingChanged();
    void isTransitioningChanged();
    void messageChanged();

private:
    void startSharedScreen(const QString &path);
    void sharedScreenReady(const QString &path, quint32 node);
    void launch(const QString &program, const QStringList &arguments, int passedDescriptor);
    void endSharing();
    void startFailed(const QString &description);
    void finishStart();
    void captureBegan();
    void watchStop();
    void childEnded(int exitStatus, bool crashed);
    void finishStop(const QString &message);
    // "Saved to <name>", saying how much the file holds when it is less than was recorded.
    QString savedMessage(const QFileInfo &file) const;
    QString lastErrorDescription(int exitStatus, bool crashed) const;

    void setIsRecording(bool recording);
    void setIsTransitioning(bool transitioning);
    void setMessage(const QString &message);

    Environment m_environment;
    bool m_isRecording = false;
    bool m_isTransitioning = false;
    QString m_message;
    std::unique_ptr<ChildProcess> m_process;
    QString m_outputPath;
    bool m_starting = false;
    bool m_stopping = false;
    // The recording began then (the program said so).
    Instant m_recordingBegan{};
    // The stop began then, with the file that large at the last look; the program was ended
    // after the file stopped growing.
    Instant m_stopBegan{};
    qint64 m_stopFileSize = 0;
    bool m_stopCutShort = false;
    QString m_lastErrorLine;
    ScheduledTask m_limit;
    ScheduledTask m_stopNotice;
    // Recording the desktop's shared screen: its PipeWire connection, held while the child runs.
    bool m_sharing = false;
    bool m_shareEnded = false;
    QDBusUnixFileDescriptor m_remote;
};
