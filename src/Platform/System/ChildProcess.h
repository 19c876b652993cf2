#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// A long-running child started with an argument list (never through a shell), fed through its
// standard input and watched through its standard error, for programs that run until told to end.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    struct StartOptions {
        // An open descriptor the child gets as its descriptor 3 (the caller keeps its own); -1: none.
        int passedDescriptor = -1;
        // Standard output comes as lines too, for programs that report their progress there.
        bool outputLines = false;
    };

    using QObject::QObject;

    void start(const QString &program, const QStringList &arguments) { start(program, arguments, StartOptions{}); }
    virtual void start(const QString &program, const QStringList &arguments, const StartOptions &options) = 0;
    virtual void write(const QByteArray &data) = 0;
    // SIGINT, which programs such as gst-launch-1.0 -e take as "finish and end".
    virtual void interrupt() = 0;
    virtual void kill() = 0;
    virtual bool isRunning() const = 0;
    // For quitting: writes the request on the child's input and waits up to `limit` for it to end,
    // then interrupts it (SIGINT) and waits as long again, then kills it; an empty request
    // interrupts at once. True when it ended before the kill. Blocks the caller: only for the
    // program's last moments.
    virtual bool finishAndWait(const QByteArray &request, std::chrono::milliseconds limit) = 0;

Q_SIGNALS:
    void failedToStart(const QString &reason);
    // Standard error (and output, when asked) as it arrives, in whole lines.
    void errorLine(const QString &line);
    void finished(int exitStatus, bool crashed);
};

// Makes child processes.
class ChildProcessLauncher {
public:
    virtual ~ChildProcessLauncher() = default;
    virtual std::unique_ptr<ChildProcess> make() = 0;
};

// QProcess-backed children.
class QtChildProcessLauncher final : public ChildProcessLauncher {
public:
    std::unique_ptr<ChildProcess> make() override;
};
