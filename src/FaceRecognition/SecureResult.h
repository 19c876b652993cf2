#pragma once

#include "FaceEnrollmentStoreError.h"
#include "SecretItemError.h"
#include "OwnerAuthenticator.h"
#include "SecureCredentialError.h"
#include "SecureFaceStoreError.h"

#include <QString>

#include <utility>
#include <variant>

// An error the platform reports in its own words (file system, JSON coding).
struct PlatformError {
    QString description;
    bool operator==(const PlatformError &) const = default;
};

// Any error of the secure storage: which enumeration case it is, and its user-facing description.
class SecureError {
public:
    using Cause = std::variant<SecretItemError, SecureCredentialError, SecureFaceStoreError, FaceEnrollmentStoreError,
                               OwnerAuthenticationError, PlatformError>;

    SecureError(SecretItemError error) : m_cause(std::move(error)) {}
    SecureError(SecureCredentialError error) : m_cause(error) {}
    SecureError(SecureFaceStoreError error) : m_cause(error) {}
    SecureError(FaceEnrollmentStoreError error) : m_cause(error) {}
    SecureError(OwnerAuthenticationError error) : m_cause(std::move(error)) {}
    SecureError(PlatformError error) : m_cause(std::move(error)) {}

    template <typename E>
    const E *as() const { return std::get_if<E>(&m_cause); }
    template <typename E>
    bool is(const E &value) const
    {
        const E *own = as<E>();
        return own && *own == value;
    }
    const Cause &cause() const { return m_cause; }

    QString description() const
    {
        return std::visit([](const auto &error) -> QString {
            using E = std::decay_t<decltype(error)>;
            if constexpr (std::is_enum_v<E>)
                return ::description(error);
            else if constexpr (std::is_same_v<E, SecretItemError>)
                return error.description();
            else
                return error.description;
        }, m_cause);
    }

private:
    Cause m_cause;
};

// A value or the error that stopped the operation. SecureResult<> carries no value.
template <typename T = std::monostate>
class SecureResult {
public:
    SecureResult() requires std::is_same_v<T, std::monostate> : m_state(std::monostate{}) {}
    SecureResult(T value) : m_state(std::move(value)) {}
    SecureResult(SecureError error) : m_state(std::move(error)) {}
    template <typename E>
        requires std::is_constructible_v<SecureError, E>
    SecureResult(E error) : m_state(SecureError(std::move(error))) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<T>(m_state); }
    const T &value() const { return std::get<T>(m_state); }
    const SecureError &error() const { return std::get<SecureError>(m_state); }

private:
    std::variant<T, SecureError> m_state;
};
