#pragma once

#include "SecretStore.h"

// Items in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, in the default
// collection, attributed by service, account and protection. A locked collection is unlocked
// through the service's own prompt; dismissing it counts as a cancellation.
class LibsecretSecretStore : public SecretStore {
public:
    SecretStoreReply find(const QString &service, const QString &account, bool returnData) override;
    SecretStoreReply update(const QString &service, const QString &account, const SecretBuffer &data) override;
    SecretStoreReply add(const QString &service, const QString &account, const SecretBuffer &data,
                         SecretProtection protection) override;
    SecretStoreReply remove(const QString &service, const QString &account) override;
    // Matched on the service attribute alone, so items written under another schema go too.
    SecretStoreReply removeAll(const QString &service) override;
};
