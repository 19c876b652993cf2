#include "SessionLockedPageModel.h"

SessionLockedPageModel::SessionLockedPageModel(QObject *parent)
    : QObject(parent)
{
}

void SessionLockedPageModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment)
        return;
    m_environmentConnections.disconnectAll();
    m_environment = environment;
    if (m_environment) {
        PasswordUnlockController *controller = m_environment->unlockController();
        m_environmentConnections.connectEach(controller, {&PasswordUnlockController::isSessionUnlockedChanged}, this,
                                             &SessionLockedPageModel::sessionStateChanged);
        m_environmentConnections.connectEach(m_environment.data(), {&SettingsEnvironment::overlayDidClose}, controller,
                                             &PasswordUnlockController::refreshCredentialStatus);
        controller->refreshCredentialStatus();
    }
    environmentDidChange();
    Q_EMIT environmentChanged();
    Q_EMIT sessionStateChanged();
}

bool SessionLockedPageModel::isSessionUnlocked() const
{
    return poc() && poc()->isSessionUnlocked();
}

QString SessionLockedPageModel::unlockButtonTitle() const
{
    return m_isUnlocking ? QStringLiteral("Authenticating…") : QStringLiteral("Unlock session");
}

void SessionLockedPageModel::unlock()
{
    PasswordUnlockController *controller = poc();
    if (!controller || m_isUnlocking)
        return;
    m_isUnlocking = true;
    m_sessionError.clear();
    Q_EMIT sessionStateChanged();
    QPointer<SessionLockedPageModel> self = this;
    QPointer<PasswordUnlockController> target = controller;
    controller->unlockSession([self, target] {
        if (!self || !target)
            return;
        self->m_sessionError = target->sessionError();
        self->m_isUnlocking = false;
        self->unlockDidFinish();
        Q_EMIT self->sessionStateChanged();
    });
}

void SessionLockedPageModel::clearSessionError()
{
    if (m_sessionError.isNull())
        return;
    m_sessionError = QString();
    Q_EMIT sessionStateChanged();
}
