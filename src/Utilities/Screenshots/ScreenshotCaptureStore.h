#pragma once

#include "Scheduler.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class FileRevealer;
class ScreenshotPortal;
class DesktopClipboard;
class ProcessRunner;
class QJSEngine;
class QQmlEngine;

// Screenshots through a capture program (maim on X11) run as a child process, or through the
// desktop's screenshot portal where programs cannot read the screen (Wayland): an area, a window or
// the main display, to the clipboard or to a PNG file chosen first. The outcome is judged
// afterwards from the exit status, the clipboard's change count or the file; a picture of one
// colour throughout is no picture of the screen (maim reads an empty root window under Xwayland)
// and is refused.
class ScreenshotCaptureStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool copyToClipboard READ copyToClipboard WRITE setCopyToClipboard NOTIFY copyToClipboardChanged)
    Q_PROPERTY(bool capturing READ capturing NOTIFY capturingChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString lastFile READ lastFile NOTIFY lastFileChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY copyToClipboardChanged)
    Q_PROPERTY(QVariantList tiles READ tiles CONSTANT)

public:
    struct Environment {
        ProcessRunner &runner;
        Scheduler &scheduler;
        DesktopClipboard &desktopClipboard;
        FileRevealer &revealer;
        // Opens the save panel and returns; `done` gets the chosen path later, empty when cancelled,
        // once the panel is gone from the screen (the capture must not show it).
        std::function<void(const QString &proposedName, std::function<void(const QString &path)> done)> chooseFile;
        // Closes the expanded island (the capture must not show it).
        std::function<void()> dismissIsland;
        std::function<void()> activate;
        // The main display in pixels of the X screen; nothing without one.
        std::function<std::optional<QRect>()> mainDisplay;
        QString program = QStringLiteral("/usr/bin/maim");
        // Set in a Wayland session: every capture goes through it instead of the program.
        ScreenshotPortal *portal = nullptr;
    };

    static constexpr Duration captureDelay = std::chrono::milliseconds(650);
    // A selection is interactive; the time limit only ends a capture program that hangs.
    static constexpr Duration captureLimit = std::chrono::minutes(10);

    explicit ScreenshotCaptureStore(Environment environment, QObject *parent = nullptr);

    static ScreenshotCaptureStore *shared();
    static void setShared(ScreenshotCaptureStore *store);
    static ScreenshotCaptureStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void capture(const QString &mode);
    Q_INVOKABLE void revealLastFile();

    bool copyToClipboard() const { return m_copyToClipboard; }
    void setCopyToClipboard(bool copy);
    bool capturing() const { return m_capturing; }
    QString message() const { return m_message; }
    QString lastFile() const { return m_lastFile; }
    QString hint() const;
    QVariantList tiles() const;

    // The capture program's arguments for a mode and destination file.
    static QStringList arguments(const QString &mode, const QString &path, const std::optional<QRect> &mainDisplay);
    // Where the save panel opens: the user's Pictures folder, made when it is missing; the home
    // folder when it cannot be.
    static QString saveFolder();
    // "Screenshot 2025-01-31T14-05-09Z.png", in UTC.
    static QString proposedFileName(const QDateTime &now);
    static QString initialMessage();
    // Every pixel the same colour (or no picture at all).
    static bool isBlank(const QImage &image);
    static QString blankMessage();

Q_SIGNALS:
    void copyToClipboardChanged();
    void capturingChanged();
    void messageChanged();
    void lastFileChanged();

private:
    struct FileState {
        bool exists = false;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const FileState &) const = default;
    };
    static FileState fileState(const QString &path);
    void start(const QString &mode, bool toClipboard, QString path);
    void run(const QString &mode, bool toClipboard, const QString &path, qint64 changeCount, FileState before);
    void runPortal(const QString &mode, bool toClipboard, const QString &path, qint64 changeCount);
    void finished(int status, bool toClipboard, const QString &path, qint64 changeCount, FileState before);

    void setCapturing(bool capturing);
    void setMessage(const QString &message);
    void setLastFile(const QString &path);

    Environment m_environment;
    bool m_copyToClipboard = false;
    bool m_capturing = false;
    bool m_choosingFile = false;
    QString m_message = initialMessage();
    QString m_lastFile;
    QTemporaryDir m_scratch;
    int m_scratchCount = 0;
    ScheduledTask m_delay;
    ScheduledTask m_portalLimit;
    // Answers of a portal request that ran out of time are dropped.
    quint64 m_portalGeneration = 0;
};
