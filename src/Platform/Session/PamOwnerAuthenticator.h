#pragma once

#include "OwnerAuthenticator.h"
#include "PamConversation.h"
#include "WorkerThread.h"

// Asks for the account password in a small window and checks it with PAM under the given service
// ("login" unless set otherwise). Three wrong passwords fail; closing the window cancels. One window
// at a time: a new request cancels the one still asking, and a window whose caller went closes.
class PamOwnerAuthenticator : public OwnerAuthenticator {
    Q_OBJECT
public:
    static constexpr int maximumAttempts = 3;

    // Checks one password for the account; runs on the authenticator's own thread, and its answer
    // is dropped once the authenticator is gone.
    using PasswordCheck = std::function<PamConversation::Result(const QString &user, const SecretBuffer &password)>;

    explicit PamOwnerAuthenticator(const QString &pamService = QStringLiteral("login"), QObject *parent = nullptr);
    // Tests hand in their own check in place of PAM.
    PamOwnerAuthenticator(PasswordCheck check, QObject *parent);

    void authenticate(const QString &reason, QObject *context,
                      std::function<void(OwnerAuthenticationReply)> reply) override;

private:
    PasswordCheck m_check;
    // Ends the request whose window is up (with the reply given); empty when none is.
    std::function<void(OwnerAuthenticationReply)> m_endAsking;
    WorkerThread m_checks{QStringLiteral("owner check")};
};
