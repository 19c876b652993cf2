#pragma once

#include "CredentialVault.h"
#include "SecretItems.h"

#include <memory>

class SecretStore;
class SecureCredentialManager;

// Face unlock's view of the secure session manager and the keychain items of the own service.
class SecureCredentialVault final : public CredentialVault {
public:
    // The store must outlive the vault.
    SecureCredentialVault(SecureCredentialManager &manager, SecretStore &store);
    // Keeps the store as long as the vault: work not waited for may hold the vault.
    SecureCredentialVault(SecureCredentialManager &manager, std::shared_ptr<SecretStore> store);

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
    std::shared_ptr<SecretStore> m_store;
    SecretItems m_secretItems;
};
