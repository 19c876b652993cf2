#include "SecretStore.h"

QString describe(SecretStoreStatus status)
{
    switch (status) {
    case SecretStoreStatus::success:
        return QStringLiteral("The keyring did what was asked.");
    case SecretStoreStatus::itemNotFound:
        return QStringLiteral("The keyring holds no such item.");
    case SecretStoreStatus::alreadyExists:
        return QStringLiteral("The keyring already holds this item.");
    case SecretStoreStatus::locked:
        return QStringLiteral("The keyring is locked.");
    case SecretStoreStatus::promptDismissed:
        return QStringLiteral("The keyring's unlock prompt was dismissed.");
    case SecretStoreStatus::accessDenied:
        return QStringLiteral("The keyring refused access.");
    case SecretStoreStatus::serviceUnavailable:
        return QStringLiteral("No keyring (Secret Service) is running.");
    case SecretStoreStatus::timedOut:
        return QStringLiteral("The keyring did not answer in time.");
    case SecretStoreStatus::failed:
        break;
    }
    return QStringLiteral("The keyring could not do what was asked.");
}
