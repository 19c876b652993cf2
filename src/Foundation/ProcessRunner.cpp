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
        bool tooLarge = false;
        bool finished = false;
    };
    auto state = std::make_shared<Run>();
    auto *process = new QProcess(this);
    QPointer<QObject> guard(context);
    const qint64 outputLimit = request.outputLimit;

    // Appends what the child wrote; past the limit the rest is dropped and the child ended.
    auto collect = [state, process, outputLimit](QByteArray &into, const QByteArray &chunk) {
        if (state->tooLarge)
            return;
        if (into.size() + chunk.size() > outputLimit) {
            into += chunk.left(outputLimit - into.size());
            state->tooLarge = true;
            process->kill();
            return;
        }
        into += chunk;
    };
    auto drain = [state, process, collect] {
        collect(state->result.standardOutput, process->readAllStandardOutput());
        collect(state->result.standardError, process->readAllStandardError());
    };

    auto finish = [state, process, guard, completion, drain](ProcessResult::Outcome outcome, int status, const QString &error) {
        if (state->finished)
            return;
        state->finished = true;
        state->limit.cancel();
        drain();
        state->result.exitStatus = status;
        if (state->tooLarge) {
            state->result.outcome = ProcessResult::Outcome::outputTooLarge;
            state->result.errorText = QStringLiteral("wrote more output than allowed");
        } else if (state->timedOut) {
            state->result.outcome = ProcessResult::Outcome::timedOut;
            state->result.errorText = QStringLiteral("timed out");
        } else {
            state->result.outcome = outcome;
            state->result.errorText = error;
        }
        process->deleteLater();
        if (guard && completion)
            completion(state->result);
    };

    // Read while the child runs so a full pipe never stalls it.
    connect(process, &QProcess::readyReadStandardOutput, process, [state, process, collect] {
        collect(state->result.standardOutput, process->readAllStandardOutput());
    });
    connect(process, &QProcess::readyReadStandardError, process, [state, process, collect] {
        collect(state->result.standardError, process->readAllStandardError());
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

bool startDetachedQuietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
