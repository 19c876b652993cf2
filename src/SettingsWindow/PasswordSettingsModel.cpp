#include "PasswordSettingsModel.h"

#include "AutoLockInterval.h"
#include "FaceEnrollmentStore.h"
#include "SecureCredentialManager.h"

#include <QPointer>

PasswordSettingsModel::PasswordSettingsModel(QObject *parent)
    : SettingsPageModel(parent)
{
    connect(this, &SessionLockedPageModel::sessionStateChanged, this, &PasswordSettingsModel::pageStateChanged);
}

void PasswordSettingsModel::environmentDidChange()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    environmentConnections().connectEach(env->unlockController(), {&PasswordUnlockController::hasStoredPasswordChanged}, this,
                                         &PasswordSettingsModel::pageStateChanged);
    environmentConnections().connectEach(env->unlockController(),
                                         {&PasswordUnlockController::storedPasswordRefusedChanged,
                                          &PasswordUnlockController::typingPausedUntilUnlockChanged},
                                         this, &PasswordSettingsModel::refusalNoticeChanged);
    // After the refresh the base model connected first: a flow in the notch may have stored a
    // password or faces.
    environmentConnections().connectEach(env, {&SettingsEnvironment::overlayDidClose}, &env->faceEnrollmentStore(),
                                         &FaceEnrollmentStore::reloadIfUnlocked);
    Q_EMIT pageStateChanged();
    Q_EMIT refusalNoticeChanged();
}

QString PasswordSettingsModel::refusalNotice() const
{
    if (poc() && poc()->storedPasswordRefused())
        return PasswordUnlockController::refusedPasswordText();
    if (poc() && poc()->typingPausedUntilUnlock())
        return poc()->typingPauseText();
    return {};
}

void PasswordSettingsModel::settingsDidChange()
{
    settingsConnections().connectEach(settings(), {&BrimletSettings::autoLockIntervalChanged}, this,
                                      &PasswordSettingsModel::autoLockChanged);
    Q_EMIT autoLockChanged();
}

QString PasswordSettingsModel::pageState() const
{
    if (!poc() || !poc()->hasStoredPassword())
        return QStringLiteral("noPassword");
    return poc()->isSessionUnlocked() ? QStringLiteral("unlocked") : QStringLiteral("locked");
}

bool PasswordSettingsModel::offersReset() const
{
    return !sessionError().isEmpty() && m_sessionErrorNeedsReset;
}

void PasswordSettingsModel::unlockDidFinish()
{
    m_sessionErrorNeedsReset = poc() && poc()->sessionErrorNeedsReset();
    if (SettingsEnvironment *env = environment())
        env->faceEnrollmentStore().reloadIfUnlocked();
}

void PasswordSettingsModel::setStatusMessage(const QString &message)
{
    if (m_statusMessage == message)
        return;
    m_statusMessage = message;
    Q_EMIT statusMessageChanged();
}

double PasswordSettingsModel::autoLockIndex() const
{
    return settings() ? AutoLockIntervals::sliderIndex(settings()->autoLockInterval()) : 2;
}

QString PasswordSettingsModel::autoLockLabel() const
{
    switch (settings() ? settings()->autoLockInterval() : AutoLockInterval::thirtyDays) {
    case AutoLockInterval::sevenDays:
        return QStringLiteral("7 days");
    case AutoLockInterval::fourteenDays:
        return QStringLiteral("14 days");
    case AutoLockInterval::thirtyDays:
        return QStringLiteral("30 days");
    case AutoLockInterval::never:
        return QStringLiteral("Never");
    }
    return {};
}

void PasswordSettingsModel::setAutoLockIndex(double index)
{
    if (settings())
        settings()->setAutoLockInterval(AutoLockIntervals::fromSliderIndex(index));
}

void PasswordSettingsModel::startPasswordOnly()
{
    if (SettingsEnvironment *env = environment())
        env->startPasswordOnly();
}

void PasswordSettingsModel::removePassword()
{
    SettingsEnvironment *env = environment();
    if (!env)
        return;
    // The password first: when its removal fails, the faces are still there and nothing is lost
    // that the user did not see reported. The keyring answers later; the window stays live.
    QPointer<SettingsEnvironment> environment(env);
    env->credentialManager().deletePassword(this, [this, environment](QStringList passwordFailures) {
        if (!passwordFailures.isEmpty()) {
            setStatusMessage(QStringLiteral("Couldn't remove: ") + passwordFailures.join(QStringLiteral("; ")));
            return;
        }
        if (!environment)
            return;
        const QStringList faceFailures = environment->faceEnrollmentStore().deleteAll();
        if (PasswordUnlockController *controller = poc())
            controller->refreshCredentialStatus();
        if (!faceFailures.isEmpty()) {
            setStatusMessage(QStringLiteral("Couldn't remove: ") + faceFailures.join(QStringLiteral("; ")));
            return;
        }
        setStatusMessage(QStringLiteral("Password and face enrollment removed."));
    });
}

void PasswordSettingsModel::requestReset()
{
    if (!offersReset() || isResetConfirmationShown())
        return;
    m_isResetConfirmationShown = true;
    Q_EMIT sessionStateChanged();
}

void PasswordSettingsModel::cancelReset()
{
    if (!m_isResetConfirmationShown)
        return;
    m_isResetConfirmationShown = false;
    Q_EMIT sessionStateChanged();
}

void PasswordSettingsModel::confirmReset()
{
    const bool wasShown = std::exchange(m_isResetConfirmationShown, false);
    SettingsEnvironment *env = environment();
    if (!wasShown || !offersReset() || !env) {
        Q_EMIT sessionStateChanged();
        return;
    }
    QPointer<SettingsEnvironment> environment(env);
    env->credentialManager().resetAll(this, [this, environment](QStringList failures) {
        if (!environment)
            return;
        failures += environment->faceEnrollmentStore().deleteAll();
        PasswordUnlockController *controller = poc();
        if (!controller)
            return;
        controller->refreshCredentialStatus();
        controller->setSessionError(QString());
        m_sessionErrorNeedsReset = false;
        clearSessionError();
        Q_EMIT sessionStateChanged();
        if (!failures.isEmpty()) {
            // Left over items would meet the fresh key; nothing is started until they are gone.
            setStatusMessage(QStringLiteral("Couldn't reset: ") + failures.join(QStringLiteral("; ")));
            return;
        }
        setStatusMessage(resetMessage());
        controller->unlockSession();
    });
}
