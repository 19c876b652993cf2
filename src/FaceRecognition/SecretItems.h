#pragma once

#include "SecureResult.h"
#include "SecretStore.h"

#include <QString>

#include <optional>

// Generic-password items of the system's own service over the secret store. Knows nothing about
// keys or passwords.
class SecretItems {
public:
    static inline const QString service = QStringLiteral("app.fenwold.brimlet");
    static inline const QString legacyService = QStringLiteral("app.fenwold.wickmere");

    explicit SecretItems(SecretStore &store);

    // Writes to the own service. An existing item keeps its protection and only its data change;
    // a new one gets accessControl, or plain when-unlocked protection without one. Asked for user
    // presence, it never settles for less: a weaker existing item or a refused protection fails.
    SecureResult<> save(const QString &account, const SecretBuffer &data,
                        std::optional<SecretProtection> accessControl);
    // Reads from the own service.
    SecureResult<SecretBuffer> read(const QString &account);
    // True when the item exists, also when it cannot be read without interaction. Never fails:
    // every other answer counts as absent.
    bool exists(const QString &account, const QString &service);
    // Like exists, but only "item not found" counts as absent; any other failure is the error.
    SecureResult<bool> checkExists(const QString &account, const QString &service);
    // An absent item is success.
    SecureResult<> deleteItem(const QString &account, const QString &service);

private:
    SecretStore &m_store;
};
