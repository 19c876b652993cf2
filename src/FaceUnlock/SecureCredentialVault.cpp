#include "SecureCredentialVault.h"

#include "SecureCredentialManager.h"

#include <QCryptographicHash>

SecureCredentialVault::SecureCredentialVault(SecureCredentialManager &manager, SecretStore &store)
    : m_manager(manager), m_secretItems(store)
{
}

SecureCredentialVault::SecureCredentialVault(SecureCredentialManager &manager, std::shared_ptr<SecretStore> store)
    : m_manager(manager), m_store(std::move(store)), m_secretItems(*m_store)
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

// Asked at every lock and key press: answered from what the keyring last said, never waiting.
bool SecureCredentialVault::hasStoredPassword()
{
    return m_manager.hasStoredPassword();
}

bool SecureCredentialVault::hasSessionKey()
{
    return m_manager.hasStoredSessionKey();
}

bool SecureCredentialVault::hasSessionEncryptedData()
{
    return m_manager.hasKnownSessionEncryptedData();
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

std::optional<QByteArray> SecureCredentialVault::storedPasswordStamp()
{
    const auto box = m_secretItems.read(SecureCredentialManager::passwordAccount);
    if (!box) {
        const SecretItemError *error = box.error().as<SecretItemError>();
        if (error && error->code == SecretItemError::Code::itemNotFound)
            return QByteArray();
        return std::nullopt;
    }
    return QCryptographicHash::hash(QByteArrayView(box.value().data(), qsizetype(box.value().size())),
                                    QCryptographicHash::Sha256);
}
