#pragma once

#include <QString>

enum class SecureCredentialError {
    emptyPassword,
    sessionLocked,
    encryptionFailed,
    decryptionFailed,
};

QString description(SecureCredentialError error);
