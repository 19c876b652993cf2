#include "SecureCredentialError.h"

QString description(SecureCredentialError error)
{
    switch (error) {
    case SecureCredentialError::emptyPassword:
        return QStringLiteral("Password cannot be empty.");
    case SecureCredentialError::sessionLocked:
        return QStringLiteral("Session is locked. Authenticate with your account password before storing or using the password.");
    case SecureCredentialError::encryptionFailed:
        return QStringLiteral("Encryption failed.");
    case SecureCredentialError::decryptionFailed:
        return QStringLiteral("Decryption failed. The stored credential may be corrupted.");
    }
    return {};
}
