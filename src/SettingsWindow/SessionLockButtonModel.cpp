#include "SessionLockButtonModel.h"

SessionLockButtonModel::SessionLockButtonModel(QObject *parent)
    : SessionLockedPageModel(parent)
{
}

QString SessionLockButtonModel::symbolName() const
{
    return isSessionUnlocked() ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill");
}

QString SessionLockButtonModel::title() const
{
    if (isSessionUnlocked())
        return QStringLiteral("Session unlocked");
    return isUnlocking() ? QStringLiteral("Authenticating…") : QStringLiteral("Session locked");
}

void SessionLockButtonModel::toggleSession()
{
    PasswordUnlockController *controller = poc();
    if (!controller || isUnlocking())
        return;
    if (!controller->isSessionUnlocked()) {
        unlock();
        return;
    }
    environment()->dropSessionKey();
    controller->setIsSessionUnlocked(false);
}
