#include "AboutSettingsModel.h"

#include "InstallLayout.h"
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AboutSettingsModel::AboutSettingsModel(QObject *parent)
    : QObject(parent)
    , openUrl([](const QUrl &url) { UrlOpener::shared().openUrl(url); })
    , programDirectory([] { return QCoreApplication::applicationDirPath(); })
{
}

void AboutSettingsModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    Q_EMIT environmentChanged();
}

QString AboutSettingsModel::versionString(const std::optional<QString> &shortVersion, const std::optional<QString> &build)
{
    const QString shortText = shortVersion && !shortVersion->isEmpty() ? *shortVersion : QStringLiteral("1.0");
    const QString buildText = build && !build->isEmpty() ? *build : QStringLiteral("1");
    return QStringLiteral("Version ") + shortText + QStringLiteral(" (") + buildText + QLatin1Char(')');
}

QString AboutSettingsModel::versionString() const
{
    return versionString(QStringLiteral(BRIMLET_VERSION), QStringLiteral(BRIMLET_BUILD));
}

void AboutSettingsModel::handleIconTap()
{
    if (!m_environment)
        return;
    const Instant now = m_environment->clock().now();
    // A gap of exactly the interval keeps the count.
    if (m_lastTapDate && now - *m_lastTapDate > tapResetInterval)
        m_iconTapCount = 0;
    m_lastTapDate = now;
    ++m_iconTapCount;
    if (m_iconTapCount >= requiredTapCount) {
        m_iconTapCount = 0;
        m_environment->setIsDebugSectionRevealed(true);
    }
}

void AboutSettingsModel::openWebsite()
{
    const QUrl url(websiteAddress, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        openUrl(url);
}

QString AboutSettingsModel::updatesNote() const
{
    const InstallLayout layout(programDirectory());
    return updatesNote(layout.runsFromBuildFolder(), QFileInfo::exists(layout.installManifestPath()));
}

QString AboutSettingsModel::updatesNote(bool runsFromBuildFolder, bool hasInstallList)
{
    if (runsFromBuildFolder)
        return QStringLiteral("This copy runs from its build folder: update the checkout and build it again to update "
                              "Brimlet.");
    if (hasInstallList)
        return QStringLiteral("This copy was installed with cmake --install: install a newer build the same way to "
                              "update Brimlet.");
    return QStringLiteral("Brimlet is updated with your other packages by the system's package manager.");
}

QString AboutSettingsModel::noticesFilePath(const QString &directory)
{
    const QDir dir(directory);
    for (const QString &candidate : {dir.filePath(noticesFileName),
                                     dir.filePath(QStringLiteral("../share/brimlet/") + noticesFileName)}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

void AboutSettingsModel::openNotices()
{
    const QString path = noticesFilePath(programDirectory());
    if (!path.isEmpty())
        openUrl(QUrl::fromLocalFile(path));
}
