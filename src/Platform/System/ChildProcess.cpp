#include "ChildProcess.h"

#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

class QtChildProcess final : public ChildProcess {
public:
    QtChildProcess()
    {
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Q_EMIT failedToStart(m_process.errorString());
        });
        connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
            m_pending += m_process.readAllStandardError();
            splitLines();
        });
        connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            Q_EMIT finished(exitCode, status == QProcess::CrashExit);
        });
    }

    ~QtChildProcess() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    void start(const QString &program, const QStringList &arguments, const StartOptions &options) override
    {
        // Merged, standard output's lines come through the same reader as standard error's.
        m_process.setProcessChannelMode(options.outputLines ? QProcess::MergedChannels : QProcess::SeparateChannels);
        if (options.outputLines)
            connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
                m_pending += m_process.readAllStandardOutput();
                splitLines();
            });
        else
            m_process.setStandardOutputFile(QProcess::nullDevice());
        const int passed = options.passedDescriptor;
        if (passed >= 0) {
            // In the child, between fork and exec: dup2 leaves the copy open across exec.
            m_process.setChildProcessModifier([passed] {
                if (passed == 3)
                    ::fcntl(3, F_SETFD, 0);
                else
                    ::dup2(passed, 3);
            });
        }
        m_process.start(program, arguments);
    }
    void write(const QByteArray &data) override { m_process.write(data); }
    void interrupt() override
    {
        if (const qint64 pid = m_process.processId(); pid > 0 && m_process.state() == QProcess::Running)
            ::kill(pid_t(pid), SIGINT);
    }
    void kill() override { m_process.kill(); }
    bool isRunning() const override { return m_process.state() != QProcess::NotRunning; }
    bool finishAndWait(const QByteArray &request, std::chrono::milliseconds limit) override
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        if (m_process.state() == QProcess::Running) {
            if (!request.isEmpty()) {
                m_process.write(request);
                m_process.waitForBytesWritten(int(limit.count()));
                if (m_process.waitForFinished(int(limit.count())))
                    return true;
            }
            interrupt();
            if (m_process.waitForFinished(int(limit.count())))
                return true;
        }
        m_process.kill();
        m_process.waitForFinished(1000);
        return false;
    }

private:
    void splitLines()
    {
        // ffmpeg and its kind end progress lines with a carriage return.
        m_pending.replace('\r', '\n');
        qsizetype newline;
        while ((newline = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            if (!line.trimmed().isEmpty())
                Q_EMIT errorLine(QString::fromUtf8(line));
        }
        // A child that never ends a line must not grow this without bound.
        if (m_pending.size() > 64 * 1024)
            m_pending.clear();
    }

    QProcess m_process;
    QByteArray m_pending;
};

} // namespace

std::unique_ptr<ChildProcess> QtChildProcessLauncher::make()
{
    return std::make_unique<QtChildProcess>();
}
