#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class Scheduler;

struct ProcessRequest {
    QString program;                 // a path; never run through a shell
    QStringList arguments;
    QByteArray standardInput;        // written, then the child's input is closed
    Duration timeLimit = std::chrono::seconds(10);
    QString workingDirectory;
    // Bytes kept per output stream; a child that writes more is ended and the run fails.
    qint64 outputLimit = 16 * 1024 * 1024;
};

struct ProcessResult {
    enum class Outcome { exited, crashed, timedOut, failedToStart, outputTooLarge };
    Outcome outcome = Outcome::failedToStart;
    int exitStatus = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;  // why it did not run or did not finish

    bool succeeded() const { return outcome == Outcome::exited && exitStatus == 0; }
};

// Starts child processes with an argument list and a time limit. The completion runs on the
// caller's thread, and never after `context` is destroyed.
class ProcessRunner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Completion = std::function<void(const ProcessResult &)>;
    virtual void run(const ProcessRequest &request, QObject *context, Completion completion) = 0;
};

// QProcess-backed runner; the time limit runs on the scheduler's clock.
class SystemProcessRunner final : public ProcessRunner {
    Q_OBJECT
public:
    explicit SystemProcessRunner(Scheduler &scheduler, QObject *parent = nullptr);
    static SystemProcessRunner &shared();

    void run(const ProcessRequest &request, QObject *context, Completion completion) override;

private:
    Scheduler &m_scheduler;
};

// Starts a program that outlives the request (an application, a file manager, xdg-open) with its
// standard input, output and error on /dev/null: what it prints is not ours to put on the
// terminal. True when it started.
bool startDetachedQuietly(const QString &program, const QStringList &arguments);
