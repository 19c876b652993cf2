#pragma once

#include "SecretBuffer.h"

#include <QString>

#include <optional>

// The outcome of a secret-store call, in the Secret Service's own terms.
enum class SecretStoreStatus {
    success,
    itemNotFound,        // no item for the service and account
    alreadyExists,       // add found an item already there
    locked,              // the item's collection is locked and was not unlocked
    promptDismissed,     // the owner dismissed the keyring's unlock prompt
    accessDenied,        // the bus refused the call
    serviceUnavailable,  // no Secret Service to talk to, or Brimlet stopped asking
    timedOut,            // the service did not answer within the store's limit
    failed,              // any other failure; the reply's message says what happened
};

// A sentence a user can read for the status.
QString describe(SecretStoreStatus status);

// How an item is guarded. userPresence items are read only after the owner proved who they are.
enum class SecretProtection {
    whenUnlocked,
    userPresence,
};

struct SecretStoreReply {
    SecretStoreStatus status = SecretStoreStatus::failed;
    QString message;                         // the service's own text for a failure, may be empty
    SecretBuffer data;                       // the item's bytes, when asked for
    bool hasData = false;                    // the service answered with a byte buffer
    std::optional<SecretProtection> protection;  // of the item found

    bool ok() const { return status == SecretStoreStatus::success; }
};

// Generic-password items identified by service and account. Calls are synchronous, may block and
// may come from any thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Looks the item up; with returnData its bytes come along.
    virtual SecretStoreReply find(const QString &service, const QString &account, bool returnData) = 0;
    // Replaces the bytes of an existing item; its protection stays.
    virtual SecretStoreReply update(const QString &service, const QString &account, const SecretBuffer &data) = 0;
    // Adds a new item; alreadyExists when one exists.
    virtual SecretStoreReply add(const QString &service, const QString &account, const SecretBuffer &data,
                                 SecretProtection protection) = 0;
    // itemNotFound when there was nothing to remove.
    virtual SecretStoreReply remove(const QString &service, const QString &account) = 0;
    // Every item of the service, whatever its account; itemNotFound when there was none.
    virtual SecretStoreReply removeAll(const QString &service) = 0;
};
