#pragma once

#include "ChildProcess.h"

#include <QList>
#include <QPointer>

// Children a test drives: it sees what was started and written, and makes them speak and end.
class FakeChildProcess : public ChildProcess {
public:
    QString program;
    QStringList arguments;
    QByteArray written;
    StartOptions options;
    bool running = false;
    bool killed = false;
    int interrupts = 0;
    // Where finishAndWait's requests are noted (they come as the child is about to go).
    QList<QByteArray> *finishRequests = nullptr;

    using ChildProcess::start;

    void start(const QString &newProgram, const QStringList &newArguments, const StartOptions &newOptions) override
    {
        program = newProgram;
        arguments = newArguments;
        options = newOptions;
        running = true;
    }
    void write(const QByteArray &data) override { written += data; }
    void interrupt() override { ++interrupts; }
    void kill() override
    {
        killed = true;
        if (running) {
            running = false;
            Q_EMIT finished(9, true);
        }
    }
    bool isRunning() const override { return running; }
    // Ends as a child that honours the request.
    bool finishAndWait(const QByteArray &request, std::chrono::milliseconds) override
    {
        written += request;
        if (request.isEmpty())
            ++interrupts;
        if (finishRequests)
            finishRequests->append(request);
        if (running)
            end(0);
        return true;
    }

    void say(const QString &line) { Q_EMIT errorLine(line); }
    void end(int status)
    {
        running = false;
        Q_EMIT finished(status, false);
    }
};

class FakeChildProcessLauncher : public ChildProcessLauncher {
public:
    std::unique_ptr<ChildProcess> make() override
    {
        auto child = std::make_unique<FakeChildProcess>();
        child->finishRequests = &finishRequests;
        made.append(child.get());
        return child;
    }
    FakeChildProcess *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    QList<QPointer<FakeChildProcess>> made;
    // finishAndWait's requests, in order: "q", or empty for an interrupt.
    QList<QByteArray> finishRequests;
};
