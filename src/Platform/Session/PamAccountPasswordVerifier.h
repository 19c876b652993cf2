#pragma once

#include "AccountPasswordVerifier.h"

// Checks the password with PAM under the given service ("login" unless set otherwise), on a worker
// thread: a wrong password may keep PAM busy for seconds.
class PamAccountPasswordVerifier : public AccountPasswordVerifier {
    Q_OBJECT
public:
    explicit PamAccountPasswordVerifier(const QString &pamService = QStringLiteral("login"), QObject *parent = nullptr);
    void verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply) override;

private:
    QString m_service;
};
