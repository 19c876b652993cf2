#include "SettingsTab.h"

namespace SettingsTabs {

QList<SettingsTab> allCases()
{
    return {SettingsTab::general,     SettingsTab::utilities, SettingsTab::yourFace, SettingsTab::password,
            SettingsTab::camera,      SettingsTab::recognition, SettingsTab::about,  SettingsTab::debugFaceLab};
}

QList<SettingsTab> visibleTabs(bool includingDebug)
{
    QList<SettingsTab> tabs = allCases();
    if (!includingDebug)
        tabs.removeAll(SettingsTab::debugFaceLab);
    return tabs;
}

QString valueOf(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("general");
    case SettingsTab::utilities: return QStringLiteral("utilities");
    case SettingsTab::yourFace: return QStringLiteral("yourFace");
    case SettingsTab::password: return QStringLiteral("password");
    case SettingsTab::camera: return QStringLiteral("camera");
    case SettingsTab::recognition: return QStringLiteral("recognition");
    case SettingsTab::about: return QStringLiteral("about");
    case SettingsTab::debugFaceLab: return QStringLiteral("debugFaceLab");
    }
    return {};
}

std::optional<SettingsTab> fromValue(const QString &value)
{
    for (SettingsTab tab : allCases())
        if (valueOf(tab) == value)
            return tab;
    return std::nullopt;
}

QString title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("General");
    case SettingsTab::utilities: return QStringLiteral("Utilities");
    case SettingsTab::yourFace: return QStringLiteral("Face");
    case SettingsTab::password: return QStringLiteral("Password");
    case SettingsTab::camera: return QStringLiteral("Camera");
    case SettingsTab::recognition: return QStringLiteral("Recognition");
    case SettingsTab::about: return QStringLiteral("About");
    case SettingsTab::debugFaceLab: return QStringLiteral("Face Lab");
    }
    return {};
}

SettingsTabIcon icon(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return SettingsTabIcon::system(QStringLiteral("gearshape.fill"));
    case SettingsTab::utilities: return SettingsTabIcon::system(QStringLiteral("square.grid.2x2.fill"));
    case SettingsTab::yourFace: return SettingsTabIcon::asset(QStringLiteral("YourFaceIcon"));
    case SettingsTab::password: return SettingsTabIcon::system(QStringLiteral("lock.fill"));
    case SettingsTab::camera: return SettingsTabIcon::system(QStringLiteral("video.fill"));
    case SettingsTab::recognition: return SettingsTabIcon::system(QStringLiteral("sparkle"));
    case SettingsTab::about: return SettingsTabIcon::system(QStringLiteral("info.circle.fill"));
    case SettingsTab::debugFaceLab: return SettingsTabIcon::system(QStringLiteral("flask"));
    }
    return {};
}

} // namespace SettingsTabs
