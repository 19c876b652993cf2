#pragma once

#include "AccountPasswordVerifier.h"

#include <QList>
#include <QPointer>

// Compares with one expected password, answers at once unless holding, and records what it was
// asked (the number of checks and whether each password was the expected one, never the bytes).
class FakeAccountPasswordVerifier : public AccountPasswordVerifier {
    Q_OBJECT
public:
    explicit FakeAccountPasswordVerifier(const QByteArray &accountPassword = QByteArrayLiteral("correct horse"),
                                         QObject *parent = nullptr)
        : AccountPasswordVerifier(parent), m_accountPassword(accountPassword)
    {
    }

    void verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply) override
    {
        ++m_checkCount;
        Result result{PamConversation::Outcome::rejected, {}};
        if (m_unavailable)
            result = {PamConversation::Outcome::unavailable, m_unavailableDetail};
        else if (password.view() == std::string_view(m_accountPassword.constData(), std::size_t(m_accountPassword.size())))
            result = {PamConversation::Outcome::accepted, {}};
        password.clear();
        if (m_holding) {
            m_pending.append({QPointer<QObject>(context), std::move(reply), result});
            return;
        }
        reply(result);
    }

    void setAccountPassword(const QByteArray &password) { m_accountPassword = password; }
    void setUnavailable(const QString &detail)
    {
        m_unavailable = true;
        m_unavailableDetail = detail;
    }
    void setHolding(bool holding) { m_holding = holding; }
    void answerHeld()
    {
        while (!m_pending.isEmpty()) {
            auto pending = m_pending.takeFirst();
            if (pending.context)
                pending.reply(pending.result);
        }
    }
    int checkCount() const { return m_checkCount; }

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void(Result)> reply;
        Result result;
    };
    QByteArray m_accountPassword;
    bool m_unavailable = false;
    QString m_unavailableDetail;
    bool m_holding = false;
    QList<Pending> m_pending;
    int m_checkCount = 0;
};
