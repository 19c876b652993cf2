#include "SessionLockButtonModel.h"

SessionLockButtonModel::SessionLockButtonModel(QObject *parent)
    : QObject(parent)
{
}

void SessionLockButtonModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment)
        return;
    if (m_environment) {
        disconnect(m_environment, nullptr, this, nullptr);
        disconnect(m_environment->pocController(), nullptr, this, nullptr);
    }
    m_environment = environment;
    if (m_environment) {
        POCController *poc = m_environment->pocController();
        connect(poc, &POCController::isSessionUnlockedChanged, this, &SessionLockButtonModel::stateChanged);
        connect(m_environment, &SettingsEnvironment::overlayDidClose, poc, &POCController::refreshCredentialStatus);
        poc->refreshCredentialStatus();
    }
    Q_EMIT environmentChanged();
    Q_EMIT stateChanged();
}

bool SessionLockButtonModel::isSessionUnlocked() const
{
    return m_environment && m_environment->pocController()->isSessionUnlocked();
}

QString SessionLockButtonModel::symbolName() const
{
    return isSessionUnlocked() ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill");
}

QString SessionLockButtonModel::title() const
{
    if (isSessionUnlocked())
        return QStringLiteral("Session unlocked");
    return m_isUnlocking ? QStringLiteral("Authenticating…") : QStringLiteral("Session locked");
}

void SessionLockButtonModel::setIsUnlocking(bool unlocking)
{
    if (m_isUnlocking == unlocking)
        return;
    m_isUnlocking = unlocking;
    Q_EMIT stateChanged();
}

void SessionLockButtonModel::toggleSession()
{
    if (!m_environment || m_isUnlocking)
        return;
    POCController *poc = m_environment->pocController();
    if (poc->isSessionUnlocked()) {
        m_environment->dropSessionKey();
        poc->setIsSessionUnlocked(false);
        return;
    }
    setIsUnlocking(true);
    // The attempt runs to its end even when the window closes meanwhile.
    QPointer<SessionLockButtonModel> self = this;
    poc->unlockSession([self] {
        if (self)
            self->setIsUnlocking(false);
    });
}
