#pragma once

#include "CredentialVault.h"
#include "SecretItems.h"

class SecretStore;
class SecureCredentialManager;

// Face unlock's view of the secure session manager and the keychain items of the own service.
class SecureCredentialVault final : public CredentialVault {
public:
    SecureCredentialVault(SecureCredentialManager &manager, SecretStore &store);

    bool isSessionUnlocked() const override;
    std::optional<QDateTime> lastActivityAt() const override;
    void lockSession() override;
    bool hasStoredPassword() override;
    bool hasSessionKey() override;
    bool hasSessionEncryptedData() override;
    void unlockSession(const QString &reason, QObject *context,
                       std::function<void(std::optional<SessionUnlockFailure> failure)> done) override;
    std::optional<SecretBuffer> readPassword(QString *error) override;
    std::optional<QByteArray> storedPasswordStamp() override;

private:
    SecureCredentialManager &m_manager;
    SecretItems m_secretItems;
};
