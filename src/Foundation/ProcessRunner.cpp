#include "ProcessRunner.h"

#include "Scheduler.h"

#include <QPointer>
#include <QProcess>

#include <memory>

SystemProcessRunner::SystemProcessRunner(Scheduler &scheduler, QObject *parent)
    : ProcessRunner(parent)
    , m_scheduler(scheduler)
{
}

SystemProcessRunner &SystemProcessRunner::shared()
{
    static SystemProcessRunner runner(Scheduler::shared());
    return runner;
}

void SystemProcessRunner::run(const ProcessRequest &request, QObject *context, Completion completion)
{
    struct Run {
        ProcessResult result;
        ScheduledTask limit;
        bool timedOut = false;
        bool finished = false;
    };
    auto state = std::make_shared<Run>();
    auto *process = new QProcess(this);
    QPointer<QObject> guard(context);

    auto finish = [state, process, guard, completion](ProcessResult::Outcome outcome, int status, const QString &error) {
        if (state->finished)
            return;
        state->finished = true;
        state->limit.cancel();
        state->result.standardOutput += process->readAllStandardOutput();
        state->result.standardError += process->readAllStandardError();
        state->result.outcome = state->timedOut ? ProcessResult::Outcome::timedOut : outcome;
        state->result.exitStatus = status;
        if (state->timedOut)
            state->result.errorText = QStringLiteral("timed out");
        else
            state->result.errorText = error;
        process->deleteLater();
        if (guard && completion)
            completion(state->result);
    };

    // Read while the child runs so a full pipe never stalls it.
    connect(process, &QProcess::readyReadStandardOutput, process, [state, process] {
        state->result.standardOutput += process->readAllStandardOutput();
    });
    connect(process, &QProcess::readyReadStandardError, process, [state, process] {
        state->result.standardError += process->readAllStandardError();
    });
    connect(process, &QProcess::finished, process, [finish](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            finish(ProcessResult::Outcome::crashed, -1, QStringLiteral("crashed"));
        else
            finish(ProcessResult::Outcome::exited, exitCode, QString());
    });
    connect(process, &QProcess::errorOccurred, process, [finish, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ProcessResult::Outcome::failedToStart, -1, process->errorString());
    });

    state->limit = m_scheduler.after(request.timeLimit, [state, process] {
        state->timedOut = true;
        process->kill();
    });

    if (!request.workingDirectory.isEmpty())
        process->setWorkingDirectory(request.workingDirectory);
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    process->start(QIODevice::ReadWrite);
    if (process->state() != QProcess::NotRunning || process->error() != QProcess::FailedToStart) {
        if (!request.standardInput.isEmpty())
            process->write(request.standardInput);
        process->closeWriteChannel();
    }
}
