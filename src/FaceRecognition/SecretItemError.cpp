#include "SecretItemError.h"

SecretItemError SecretItemError::forReadStatus(SecretStoreStatus status, const QString &message)
{
    switch (status) {
    case SecretStoreStatus::itemNotFound:
        return notFound();
    case SecretStoreStatus::accessDenied:
    case SecretStoreStatus::promptDismissed:
        return refused();
    default:
        return keyring(status, message);
    }
}

QString SecretItemError::description() const
{
    switch (code) {
    case Code::accessControlFailed:
        return QStringLiteral("Couldn't create keyring access control: ") + payload;
    case Code::keyringFailure:
        if (!payload.isEmpty())
            return QStringLiteral("Keyring error: ") + payload;
        return describe(status);
    case Code::itemNotFound:
        return QStringLiteral("Keyring item not found.");
    case Code::unexpectedData:
        return QStringLiteral("Keyring item had an unexpected format.");
    case Code::authenticationFailed:
        return QStringLiteral("Authentication was cancelled or failed.");
    }
    return {};
}
