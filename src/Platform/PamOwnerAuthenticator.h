#pragma once

#include "OwnerAuthenticator.h"

// Asks for the account password in a small window and checks it with PAM under the given service
// ("login" unless set otherwise). Three wrong passwords fail; closing the window cancels.
class PamOwnerAuthenticator : public OwnerAuthenticator {
    Q_OBJECT
public:
    static constexpr int maximumAttempts = 3;

    explicit PamOwnerAuthenticator(const QString &pamService = QStringLiteral("login"), QObject *parent = nullptr);

    void authenticate(const QString &reason, QObject *context,
                      std::function<void(OwnerAuthenticationReply)> reply) override;

private:
    QString m_pamService;
};
