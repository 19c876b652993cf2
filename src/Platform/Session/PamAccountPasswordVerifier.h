#pragma once

#include "AccountPasswordVerifier.h"
#include "WorkerThread.h"

// Checks the password with PAM under the given service ("login" unless set otherwise), on a thread
// of its own: a wrong password may keep PAM busy for seconds. Answers still due when the verifier
// goes are dropped.
class PamAccountPasswordVerifier : public AccountPasswordVerifier {
    Q_OBJECT
public:
    explicit PamAccountPasswordVerifier(const QString &pamService = QStringLiteral("login"), QObject *parent = nullptr);
    void verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply) override;

private:
    QString m_service;
    WorkerThread m_checks{QStringLiteral("password check")};
};
