#pragma once

#include "SecretStore.h"

#include <QString>

// A failed keychain-item operation, with the text the user sees.
struct SecretItemError {
    enum class Code {
        accessControlFailed,   // payload: why the protection could not be had
        osStatus,              // status, payload: the service's message (may be empty)
        itemNotFound,
        unexpectedData,
        authenticationFailed,
    };
    Code code = Code::osStatus;
    int status = 0;
    QString payload;

    static SecretItemError accessControl(const QString &why) { return {Code::accessControlFailed, 0, why}; }
    static SecretItemError os(SecretStoreStatus status, const QString &message) { return {Code::osStatus, int(status), message}; }
    static SecretItemError notFound() { return {Code::itemNotFound, 0, {}}; }
    static SecretItemError unexpected() { return {Code::unexpectedData, 0, {}}; }
    static SecretItemError refused() { return {Code::authenticationFailed, 0, {}}; }

    // The error a read answered with this status stands for (the success case excluded).
    static SecretItemError forReadStatus(SecretStoreStatus status, const QString &message);

    QString description() const;
    bool operator==(const SecretItemError &) const = default;
};
