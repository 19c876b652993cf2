#include "GeneralSettingsModel.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "Log.h"
#include "ScreenCatalog.h"

#include <cmath>

GeneralSettingsModel::GeneralSettingsModel(QObject *parent)
    : SettingsPageModel(parent)
{
}

void GeneralSettingsModel::environmentDidChange()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    // Read once, when the page is made.
    m_launchAtLoginEnabled = env->isLaunchAtLoginEnabled();
    m_inputDeviceAccess = env->spaceKeyMonitor().inputDeviceAccess();
    ConnectionGroup &connections = environmentConnections();
    connections.connectEach(&env->screenCatalog(), {&ScreenCatalog::screensChanged}, this,
                            &GeneralSettingsModel::screensChanged);
    if (FaceUnlockCoordinator *coordinator = env->faceUnlockCoordinator()) {
        connections.connectEach(coordinator, {&FaceUnlockCoordinator::lastOutcomeChanged}, this,
                                &GeneralSettingsModel::statusChanged);
        connections.connectEach(coordinator->camera(), {&CameraManager::isRunningChanged, &CameraManager::errorMessageChanged},
                                this, &GeneralSettingsModel::statusChanged);
    }
    Q_EMIT launchAtLoginChanged();
    Q_EMIT inputDeviceAccessChanged();
    screensChanged();
    Q_EMIT statusChanged();
}

void GeneralSettingsModel::settingsDidChange()
{
    if (settings()) {
        m_lastTriggers = settings()->unlockTriggers();
        ConnectionGroup &connections = settingsConnections();
        connections.connectEach(settings(), {&BrimletSettings::unlockTriggersChanged}, this,
                                &GeneralSettingsModel::triggersChanged);
        connections.connectEach(settings(),
                                {&BrimletSettings::preferredDisplayIDChanged, &BrimletSettings::preferredDisplayNameChanged},
                                this, &GeneralSettingsModel::displayLabelChanged);
        connections.connectEach(settings(), {&BrimletSettings::faceDetectionSecondsChanged}, this,
                                &GeneralSettingsModel::detectionChanged);
    }
    Q_EMIT displayLabelChanged();
    Q_EMIT inputDeviceAccessChanged();
    Q_EMIT detectionChanged();
}

void GeneralSettingsModel::setLaunchAtLoginEnabled(bool enabled)
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    m_launchAtLoginEnabled = enabled;
    Q_EMIT launchAtLoginChanged();
    if (const auto error = env->setLaunchAtLoginEnabled(enabled)) {
        m_launchAtLoginEnabled = !enabled;
        m_launchAtLoginError = *error;
    } else {
        m_launchAtLoginError.clear();
    }
    Q_EMIT launchAtLoginChanged();
}

QString GeneralSettingsModel::displayLabel() const
{
    if (!settings() || settings()->preferredDisplayID().isNull())
        return QStringLiteral("Main display");
    if (SettingsEnvironment *env = environment())
        for (const ScreenInfo &screen : env->screenCatalog().screens())
            if (screen.displayID == settings()->preferredDisplayID())
                return screen.name;
    const QString storedName = settings()->preferredDisplayName();
    if (storedName.isNull())
        return QStringLiteral("Selected display (disconnected)");
    return storedName + QStringLiteral(" (disconnected)");
}

// The menu keeps the items of displays that stay connected.
void GeneralSettingsModel::screensChanged()
{
    QList<QVariantMap> choices;
    if (SettingsEnvironment *env = environment())
        for (const ScreenInfo &screen : env->screenCatalog().screens())
            if (!screen.displayID.isEmpty())
                choices.append(QVariantMap{{QStringLiteral("choiceId"), screen.displayID}, {QStringLiteral("title"), screen.name}});
    m_displayChoices.setRows(std::move(choices));
    Q_EMIT displayLabelChanged();
}

void GeneralSettingsModel::chooseMainDisplay()
{
    if (!settings())
        return;
    settings()->setPreferredDisplayID(QString());
    settings()->setPreferredDisplayName(QString());
}

void GeneralSettingsModel::chooseDisplay(const QString &displayID, const QString &name)
{
    if (!settings())
        return;
    settings()->setPreferredDisplayID(displayID);
    settings()->setPreferredDisplayName(name);
}

QString GeneralSettingsModel::statusSubtitle() const
{
    const FaceUnlockCoordinator *coordinator = environment() ? environment()->faceUnlockCoordinator() : nullptr;
    if (!coordinator || coordinator->lastOutcome().isNull())
        return QStringLiteral("Current scan status");
    return coordinator->lastOutcome();
}

QString GeneralSettingsModel::statusSymbol() const
{
    const FaceUnlockCoordinator *coordinator = environment() ? environment()->faceUnlockCoordinator() : nullptr;
    const bool running = coordinator && coordinator->camera() && coordinator->camera()->isRunning();
    return running ? QStringLiteral("camera.fill") : QStringLiteral("faceid");
}

bool GeneralSettingsModel::hasCameraError() const
{
    const FaceUnlockCoordinator *coordinator = environment() ? environment()->faceUnlockCoordinator() : nullptr;
    return coordinator && coordinator->camera() && !coordinator->camera()->errorMessage().isNull();
}

bool GeneralSettingsModel::hasSpaceTrigger() const
{
    return settings() && settings()->unlockTriggers().contains(UnlockTrigger::onSpace);
}

bool GeneralSettingsModel::showsInputDeviceAccessNotice() const
{
    return hasSpaceTrigger() && m_inputDeviceAccess != SpaceKeyMonitor::InputDeviceAccess::granted;
}

void GeneralSettingsModel::setInputDeviceAccess(SpaceKeyMonitor::InputDeviceAccess access)
{
    m_inputDeviceAccess = access;
    Q_EMIT inputDeviceAccessChanged();
}

void GeneralSettingsModel::rereadInputDeviceAccessLater()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    // A newer request replaces a pending re-read.
    m_reread = env->scheduler().after(accessRereadDelay, [this] {
        if (SettingsEnvironment *current = environment())
            setInputDeviceAccess(current->spaceKeyMonitor().inputDeviceAccess());
    });
}

QString GeneralSettingsModel::describe(const UnlockTriggerSet &triggers)
{
    QStringList names;
    for (UnlockTrigger trigger : UnlockTriggers::allCases())
        if (triggers.contains(trigger))
            names.append(UnlockTriggers::valueOf(trigger));
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void GeneralSettingsModel::triggersChanged()
{
    const UnlockTriggerSet old = m_lastTriggers;
    const UnlockTriggerSet now = settings()->unlockTriggers();
    m_lastTriggers = now;
    Q_EMIT inputDeviceAccessChanged();
    qCInfo(lcInputDeviceAccess, "unlockTriggers changed: old=%s new=%s state=%s", qPrintable(describe(old)),
           qPrintable(describe(now)), qPrintable(inputDeviceAccessName()));
    SettingsEnvironment *env = environment();
    if (!env || !now.contains(UnlockTrigger::onSpace) || old.contains(UnlockTrigger::onSpace)
        || m_inputDeviceAccess == SpaceKeyMonitor::InputDeviceAccess::granted)
        return;
    env->spaceKeyMonitor().requestInputDeviceAccess();
    rereadInputDeviceAccessLater();
}

void GeneralSettingsModel::checkInputDeviceAccessAgain()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    env->spaceKeyMonitor().requestInputDeviceAccess();
    rereadInputDeviceAccessLater();
}

void GeneralSettingsModel::applicationActivated()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    setInputDeviceAccess(env->spaceKeyMonitor().inputDeviceAccess());
    poc()->setAccessibilityGranted(poc()->isInputPostingTrusted());
}

double GeneralSettingsModel::detectionIndex() const
{
    return settings() ? settings()->faceDetectionSeconds() - 3 : 0;
}

QString GeneralSettingsModel::detectionLabel() const
{
    return settings() ? QString::number(settings()->faceDetectionSeconds()) + QLatin1Char('s') : QString();
}

void GeneralSettingsModel::setDetectionIndex(double index)
{
    if (settings())
        settings()->setFaceDetectionSeconds(int(std::lround(index)) + 3);
}
