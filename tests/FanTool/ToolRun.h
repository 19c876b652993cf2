#pragma once

#include "FanToolRoot.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>

#include <unistd.h>

// The user a test's fan tool runs as when the tests run as root: the tool ignores a fake tree
// whenever its effective user is root, as the kernel's tree is the only one root may write.
inline constexpr uid_t unprivilegedUser = 65534;

// Hands a fake tree (and the folder that holds it) to the user the tool runs as.
inline void handToToolUser(const std::filesystem::path &folder)
{
    if (::geteuid() != 0)
        return;
    ::lchown(folder.c_str(), unprivilegedUser, unprivilegedUser);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), unprivilegedUser, unprivilegedUser);
}

// What one run of the fan tool printed and how it ended (-1: it did not end in time, or crashed).
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the fan tool in `folder` (if given); `hwmonRoot` (if given) stands for "/" in its reading
// of the hardware monitors, as an unprivileged run may choose, and its record of changed fans is
// `<hwmonRoot>.state`. Under root the tool runs as `unprivilegedUser` (setpriv). Its standard
// output goes to `outputFile` when one is given.
inline ToolRun runFanTool(const QString &program, const QStringList &arguments, const QString &hwmonRoot = {},
                          const QString &folder = {}, const QString &outputFile = {})
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!hwmonRoot.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(FanToolRoot::environmentVariable), hwmonRoot);
        environment.insert(QString::fromLatin1(FanToolRoot::stateVariable), hwmonRoot + QStringLiteral(".state"));
        process.setProcessEnvironment(environment);
    }
    if (::geteuid() == 0 && !hwmonRoot.isEmpty()) {
        const QString user = QString::number(unprivilegedUser);
        process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                                                             QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                                                     + arguments);
    } else {
        process.start(program, arguments);
    }
    ToolRun result;
    if (!process.waitForFinished(10000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
