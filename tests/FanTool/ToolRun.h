#pragma once

#include "FanToolRoot.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What one run of the fan tool printed and how it ended (-1: it did not end in time, or crashed).
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the fan tool in `folder` (if given); `hwmonRoot` (if given) stands for "/" in its reading
// of the hardware monitors, as an unprivileged run may choose.
inline ToolRun runFanTool(const QString &program, const QStringList &arguments, const QString &hwmonRoot = {},
                          const QString &folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!hwmonRoot.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(FanToolRoot::environmentVariable), hwmonRoot);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(10000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
