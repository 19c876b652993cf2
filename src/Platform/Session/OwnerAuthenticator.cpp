#include "OwnerAuthenticator.h"

OwnerAuthenticationError OwnerAuthenticationError::userCancelled()
{
    return {Code::userCancel, QStringLiteral("Authentication was cancelled by the user.")};
}

OwnerAuthenticationError OwnerAuthenticationError::failed()
{
    return {Code::authenticationFailed, QStringLiteral("The password was not accepted.")};
}

OwnerAuthenticationError OwnerAuthenticationError::unavailable(const QString &detail)
{
    return {Code::notAvailable, QStringLiteral("Account authentication is not available: ") + detail};
}
