#include "SecureCredentialVault.h"

#include "SecureCredentialManager.h"

SecureCredentialVault::SecureCredentialVault(SecureCredentialManager &manager, SecretStore &store)
    : m_manager(manager), m_keychain(store)
{
}

bool SecureCredentialVault::isSessionUnlocked() const
{
    return m_manager.isSessionUnlocked();
}

std::optional<QDateTime> SecureCredentialVault::lastActivityAt() const
{
    return m_manager.lastActivityAt();
}

void SecureCredentialVault::lockSession()
{
    m_manager.setCachedKey(std::nullopt);
}

bool SecureCredentialVault::hasStoredPassword()
{
    return m_keychain.exists(SecureCredentialManager::passwordAccount, KeychainManager::service);
}

bool SecureCredentialVault::hasSessionKey()
{
    return m_keychain.exists(SecureCredentialManager::sessionKeyAccount, KeychainManager::service);
}

bool SecureCredentialVault::hasSessionEncryptedData()
{
    return m_manager.hasSessionEncryptedData();
}

void SecureCredentialVault::unlockSession(const QString &reason, QObject *context,
                                          std::function<void(std::optional<SessionUnlockFailure>)> done)
{
    m_manager.unlockSession(reason, context, [done = std::move(done)](SecureResult<> result) {
        if (result)
            done(std::nullopt);
        else
            done(SessionUnlockFailure{result.error().description(),
                                      SecureCredentialManager::needsReset(result.error())});
    });
}

std::optional<SecretBuffer> SecureCredentialVault::readPassword(QString *error)
{
    SecureResult<SecretBuffer> result = m_manager.readPassword();
    if (!result) {
        *error = result.error().description();
        return std::nullopt;
    }
    return std::move(result.value());
}
