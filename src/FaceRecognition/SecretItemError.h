#pragma once

#include "SecretStore.h"

#include <QString>

// A failed keychain-item operation, with the text the user sees.
struct SecretItemError {
    enum class Code {
        accessControlFailed,   // payload: why the protection could not be had
        keyringFailure,        // status, payload: the service's message (may be empty)
        itemNotFound,
        unexpectedData,
        authenticationFailed,
    };
    Code code = Code::keyringFailure;
    SecretStoreStatus status = SecretStoreStatus::failed;
    QString payload;

    static SecretItemError accessControl(const QString &why) { return {Code::accessControlFailed, SecretStoreStatus::failed, why}; }
    static SecretItemError keyring(SecretStoreStatus status, const QString &message) { return {Code::keyringFailure, status, message}; }
    static SecretItemError notFound() { return {Code::itemNotFound, SecretStoreStatus::itemNotFound, {}}; }
    static SecretItemError unexpected() { return {Code::unexpectedData, SecretStoreStatus::success, {}}; }
    static SecretItemError refused() { return {Code::authenticationFailed, SecretStoreStatus::promptDismissed, {}}; }

    // The error a read answered with this status stands for (the success case excluded).
    static SecretItemError forReadStatus(SecretStoreStatus status, const QString &message);

    QString description() const;
    bool operator==(const SecretItemError &) const = default;
};
