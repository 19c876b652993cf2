#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class ChildProcess;
class ChildProcessLauncher;
class QJSEngine;
class QQmlEngine;
class ScreenCatalog;

// Records the first display to an H.265 MP4 in the user's videos folder, through FFmpeg's X11
// screen grabber run as a child process. One recording at a time; each is a new file.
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
    };

    // How long FFmpeg may take to begin, and to finish the file after being told to stop.
    static constexpr Duration startLimit = std::chrono::seconds(10);
    static constexpr Duration stopLimit = std::chrono::seconds(15);
    // How long quitting waits for FFmpeg to finish the file (then again after interrupting it).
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
    QString initialMessage() const;

Q_SIGNALS:
    void isRecordingChanged();
    void isTransitioningChanged();
    void messageChanged();

private:
    void startFailed(const QString &description);
    void finishStart();
    void captureBegan();
    void childEnded(int exitStatus, bool crashed);
    void finishStop(const QString &message);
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
    QString m_lastErrorLine;
    ScheduledTask m_limit;
};
