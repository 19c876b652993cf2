#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Why proving the device owner failed, with the text the user sees.
struct OwnerAuthenticationError {
    enum class Code {
        userCancel,
        authenticationFailed,
        notAvailable,
    };
    Code code = Code::authenticationFailed;
    QString description;

    static OwnerAuthenticationError userCancelled();
    static OwnerAuthenticationError failed();
    static OwnerAuthenticationError unavailable(const QString &detail);

    bool operator==(const OwnerAuthenticationError &) const = default;
};

struct OwnerAuthenticationReply {
    bool success = false;
    // A failure may come without an error; callers treat that as a refused authentication.
    std::optional<OwnerAuthenticationError> error;
};

// Proves that the person at the machine is the account owner (account password, or whatever else
// the system accepts), showing the caller's reason. The reply arrives once, on the thread of
// context, and is dropped when context is gone.
class OwnerAuthenticator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void authenticate(const QString &reason, QObject *context,
                              std::function<void(OwnerAuthenticationReply)> reply) = 0;
};
