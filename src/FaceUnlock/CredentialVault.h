#pragma once

#include "SecretBuffer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Why unlocking the session failed. needsReset: the stored session key or the data sealed under it
// cannot be used, so only a reset of the stored data gets past it (never set for a refused or
// cancelled prompt, or a keyring that failed for a moment).
struct SessionUnlockFailure {
    QString description;
    bool needsReset = false;
};

// What face unlock needs of the secure session: whether the session key is cached, its last use,
// the stored password item, and unlocking and locking the session.
class CredentialVault {
public:
    virtual ~CredentialVault() = default;

    virtual bool isSessionUnlocked() const = 0;
    // When the cached key was last used; none while locked.
    virtual std::optional<QDateTime> lastActivityAt() const = 0;
    // Forgets the cached key (the session locks and says so).
    virtual void lockSession() = 0;

    // The item "encryptedPassword" of the own service exists.
    virtual bool hasStoredPassword() = 0;
    // The item "sessionKey" of the own service exists.
    virtual bool hasSessionKey() = 0;
    virtual bool hasSessionEncryptedData() = 0;

    // Proves the owner and caches the key; done gets none or the failure, on context's thread.
    virtual void unlockSession(const QString &reason, QObject *context,
                               std::function<void(std::optional<SessionUnlockFailure> failure)> done) = 0;
    // The decrypted password's UTF-8 bytes, or none and the error's description. Any thread.
    virtual std::optional<SecretBuffer> readPassword(QString *error) = 0;
    // A digest of the sealed password item as it is stored now (not of the password): every store
    // seals under a fresh nonce, so it changes with each store, also of the same password. Empty
    // when there is no item; none when the store could not be read (it may still hold the same
    // item). Any thread.
    virtual std::optional<QByteArray> storedPasswordStamp() = 0;
};
