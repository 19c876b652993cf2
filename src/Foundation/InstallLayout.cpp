#include "InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

InstallLayout::InstallLayout(QString programDirectory, QString buildDirectory)
    : m_programDirectory(QDir::cleanPath(programDirectory))
    , m_buildDirectory(buildDirectory.isEmpty() ? QString() : QDir::cleanPath(buildDirectory))
{
}

InstallLayout InstallLayout::forRunningProgram()
{
    if (QCoreApplication::instance())
        return InstallLayout(QCoreApplication::applicationDirPath());
    return InstallLayout(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
}

QString InstallLayout::compiledBuildDirectory()
{
    return QStringLiteral(BRIMLET_BUILD_DIRECTORY);
}

QString InstallLayout::dataDirectory() const
{
    return QDir::cleanPath(QDir(m_programDirectory).filePath(QStringLiteral(BRIMLET_BIN_TO_DATA)));
}

QString InstallLayout::toolDirectory() const
{
    return QDir::cleanPath(QDir(m_programDirectory).filePath(QStringLiteral(BRIMLET_BIN_TO_TOOLS)));
}

bool InstallLayout::runsFromBuildFolder() const
{
    if (m_buildDirectory.isEmpty())
        return false;
    // Compared as found on disk, so that a linked build folder still counts.
    const QString build = QFileInfo(m_buildDirectory).canonicalFilePath();
    const QString program = QFileInfo(m_programDirectory).canonicalFilePath();
    return !build.isEmpty() && !program.isEmpty() && (program == build || program.startsWith(build + u'/'));
}

QStringList InstallLayout::modelFolders() const
{
    QStringList folders{dataDirectory() + QStringLiteral("/models")};
    if (runsFromBuildFolder())
        folders.append(m_buildDirectory + QStringLiteral("/models"));
    return folders;
}

QString InstallLayout::fanToolPath() const
{
    const QString installed = toolDirectory() + u'/' + fanToolName;
    if (QFileInfo(installed).isFile() || !runsFromBuildFolder())
        return installed;
    return m_programDirectory + u'/' + fanToolName;
}

QString InstallLayout::installManifestPath() const
{
    return dataDirectory() + u'/' + manifestName;
}
